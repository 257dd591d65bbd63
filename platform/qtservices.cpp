#include "qtservices.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>

#include <utility>

namespace vantrel {

void QtBeeper::beep()
{
    QApplication::beep();
}

void QtDialogs::openOn(QWidget *window, std::function<void(QWidget &box)> decorate)
{
    m_window = window;
    m_decorate = std::move(decorate);
}

Answer QtDialogs::show(const QString &text, Buttons buttons, const QString &title)
{
    // A window that is not on the screen has no place to centre a box on.
    const bool onWindow = m_window && m_window->isVisible() && !m_window->isMinimized();
    QMessageBox box(onWindow ? m_window.data() : nullptr);
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    // Message texts separate their lines with CR alone; Qt breaks lines at LF.
    box.setText(QString(text).replace(u'\r', u'\n'));
    box.setTextFormat(Qt::PlainText);
    // Also on its own: a box of a minimised window has the window's title bar all the same.
    if (m_window && m_decorate)
        m_decorate(box);
    if (buttons == Buttons::YesNoDefaultNo) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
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
    // Not QLocale::system(): on Linux it takes the digits from LC_NUMERIC and the forms from
    // LC_TIME, and a caption in two locales is read in neither.
    for (const char *variable : { "LC_ALL", "LC_TIME", "LANG" }) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return localeNamed(name);
    }
    return QLocale::c();
}

QLocale QtClock::localeNamed(QStringView name)
{
    const qsizetype at = name.indexOf(u'@');
    const QStringView modifier = at < 0 ? QStringView() : name.sliced(at + 1);
    QStringView base = at < 0 ? name : name.first(at);
    const qsizetype dot = base.indexOf(u'.');
    if (dot >= 0)
        base = base.first(dot);
    const qsizetype underscore = base.indexOf(u'_');
    const QStringView languageCode = underscore < 0 ? base : base.first(underscore);
    const QStringView territoryCode = underscore < 0 ? QStringView() : base.sliced(underscore + 1);

    // "C" and "POSIX" are no language codes either.
    const QLocale::Language language = QLocale::codeToLanguage(languageCode);
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return QLocale::c();
    QLocale::Script script = QLocale::AnyScript;
    if (modifier == u"latin")
        script = QLocale::LatinScript;
    else if (modifier == u"cyrillic")
        script = QLocale::CyrillicScript;
    return QLocale(language, script, QLocale::codeToTerritory(territoryCode));
}

} // namespace vantrel
