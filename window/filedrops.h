#pragma once

#include "ownthread.h"
#include "services.h"

#include <QObject>
#include <QPoint>

#include <optional>

class QDropEvent;
class QLineEdit;
class QMimeData;
class QWidget;

namespace vantrel {

class AppSuggestions;
class Form1;

// Files dropped onto the window: an application's desktop entry fills the two boxes as choosing
// it under Short Title does; any other executable fills Full Path, and an empty Short Title with
// its name; a file that cannot be used is told why. Taken on the editor panel, or on a launch
// button or the list, opening the panel; what is dropped on a slot that holds an entry goes to its
// place at the next Add It. A dropped entry is read on a thread of this object's own, as reading
// it may wait on GIO's own reading of the applications folders; one whose reading does not end
// soon is told as such.
class FileDrops : public QObject
{
    Q_OBJECT
public:
    FileDrops(Form1 &form, AppSuggestions &suggestions, const Services &services, Dialogs &boxes);
    /// The editor panel's Short Title and Full Path, once they are made: they take drops too.
    void takeBoxes(QLineEdit *title, QLineEdit *path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Place { None, Panel, OpensPanel };
    struct Dropped
    {
        QString entry; // the path of a desktop entry, read once dropped
        std::optional<DesktopApp> app; // else the application an entry describes
        QString executable; // else the path of an executable file
        QString refusal; // else what the user is told: why the file cannot be used
    };

    std::optional<Dropped> dropped(const QMimeData *data) const;
    Place placeAt(QWidget *target, QPoint position) const;
    bool takes(QDropEvent *event, QWidget *target) const;
    void readEntry(const QString &path, int slot);
    void fill(const Dropped &what, int slot); // dropped on launch button \a slot, or 0

    Form1 &m_form;
    AppSuggestions &m_suggestions;
    Beeper &m_beeper;
    Dialogs &m_dialogs; // the window's boxes, one at a time
    Applications &m_applications;
    QWidget *m_client;
    QWidget *m_list;
    QWidget *m_notice;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_path = nullptr;
    std::optional<Dropped> m_dragged; // what the drag over the window carries, if it is of use
    OwnThread m_thread; // where dropped entries are read
};

} // namespace vantrel
