#pragma once

#include "services.h"

#include <QObject>

#include <memory>

class QCompleter;
class QLineEdit;
class QThread;

namespace vantrel {

class AppMatches;
class Form1;

/// \a text with each line end as a blank, as the two boxes take typed text: a list entry holds
/// no line end.
QString withoutLineEnds(QString text);

// The installed applications offered under Short Title while the user types, best matches first,
// with their icons. Choosing one fills Short Title and Full Path (desktopCommandLine) and adds
// nothing. They are read once, on a thread of their own, when the editor panel first opens.
class AppSuggestions : public QObject
{
    Q_OBJECT
public:
    AppSuggestions(Form1 &form, const Services &services);
    ~AppSuggestions() override;

    /// The editor panel came into view; the first time, the applications are read.
    void panelOpened();
    /// Whether the applications have been read.
    bool ready() const { return m_ready; }
    /// How many applications were read.
    qsizetype applicationCount() const { return m_apps.size(); }

    /// Fills the two boxes as choosing \a app does. Refuses, with Add It's beep and reason, a
    /// name or command line holding a comma, and beeps at an entry no list line can start.
    /// Returns whether the boxes were filled.
    bool choose(const DesktopApp &app);

signals:
    /// The applications have been read.
    void applicationsRead();

private:
    void makeDropDown();
    void offer(const QString &typed);
    void take(QList<DesktopApp> apps);

    Form1 &m_form;
    Beeper &m_beeper;
    Applications &m_applications;
    Clock &m_clock;
    QLineEdit *m_title;
    QLineEdit *m_path;
    AppMatches *m_matches;
    QCompleter *m_completer = nullptr;
    QList<DesktopApp> m_apps;
    std::unique_ptr<QThread> m_reader;
    bool m_ready = false;
};

} // namespace vantrel
