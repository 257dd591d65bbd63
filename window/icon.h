#pragma once

#include <QIcon>
#include <QPixmap>

namespace vantrel {

// 32 by 32 pixels, a few colours: two rows of launch keys on a blue tile.
inline QIcon vantrelIcon()
{
    static const char *const picture[] = {
        "32 32 5 1",
        ". c None",
        "b c #1F4E8C",
        "d c #143462",
        "w c #FFFFFF",
        "y c #F2C14E",
        "..dddddddddddddddddddddddddddd..",
        ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
        "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
        "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
        "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
        "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
        "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
        "dbbwwwwbwwwwbbwwwwbwwwwbwwwwbbbd",
        "dbbwwwwbwwwwbbwwwwbwwwwbwwwwbbbd",
        "dbbwwwwbwwwwbbwwwwbwwwwbwwwwbbbd",
        "dbbwwwwbwwwwbbwwwwbwwwwbwwwwbbbd",
        "dbbwwwwbwwwwbbwwwwbwwwwbwwwwbbbd",
        "dbbwwwwbwwwwbbwwwwbwwwwbwwwwbbbd",
        "dbbwwwwbwwwwbbwwwwbwwwwbwwwwbbbd",
        "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
        "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
        "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
        "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
        "dbbyyyybyyyybbyyyybyyyybyyyybbbd",
        "dbbyyyybyyyybbyyyybyyyybyyyybbbd",
        "dbbyyyybyyyybbyyyybyyyybyyyybbbd",
        "dbbyyyybyyyybbyyyybyyyybyyyybbbd",
        "dbbyyyybyyyybbyyyybyyyybyyyybbbd",
        "dbbyyyybyyyybbyyyybyyyybyyyybbbd",
        "dbbyyyybyyyybbyyyybyyyybyyyybbbd",
        "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
        "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
        "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
        "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
        "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
        ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
        "..dddddddddddddddddddddddddddd..",
    };
    return QIcon(QPixmap(picture));
}

} // namespace vantrel
