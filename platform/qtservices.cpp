#include "qtservices.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>

namespace vantrel {

void QtBeeper::beep()
{
    QApplication::beep();
}

int QtDialogs::show(const QString &text, int flags, const QString &title)
{
    QMessageBox box;
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    // Message texts separate their lines with CR alone; Qt breaks lines at LF.
    box.setText(QString(text).replace(u'\r', u'\n'));
    box.setTextFormat(Qt::PlainText);
    if (flags == MsgBox::YesNoQuestionDefaultNo) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? MsgBox::AnswerYes : MsgBox::AnswerNo;
    }
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MsgBox::AnswerOk;
}

bool QtClipboard::replaceText(const QString &text, QString *why)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        *why = QStringLiteral("no clipboard on this display");
        return false;
    }
    clipboard->clear();
    clipboard->setText(text);
    // On X11 the text stays on offer only while this program owns the clipboard.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !clipboard->ownsClipboard()) {
        *why = QStringLiteral("another program holds the clipboard");
        return false;
    }
    return true;
}

QDateTime QtClock::now()
{
    return QDateTime::currentDateTime();
}

QLocale QtClock::locale()
{
    return QLocale::system();
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace vantrel
