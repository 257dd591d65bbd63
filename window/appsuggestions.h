#pragma once

#include "ownthread.h"
#include "services.h"

#include <QFont>
#include <QObject>

class QCompleter;
class QLineEdit;
template <typename T> class QFutureWatcher;

namespace vantrel {

class AppMatches;
class Form1;

/// \a text with each line end as a blank, as the two boxes take typed text: a list entry holds
/// no line end.
QString withoutLineEnds(QString text);

/// What Short Title shows for \a app: its name, and for a desktop action "Name: Action".
QString offeredName(const DesktopApp &app);

// The installed applications and their actions offered under Short Title while the user types,
// best matches first, with their icons. Choosing one fills Short Title and Full Path
// (desktopCommandLine) and adds nothing. They are read on a thread of this object's own when the
// editor panel first opens, and again when their folders change; a key reads nothing.
class AppSuggestions : public QObject
{
    Q_OBJECT
public:
    AppSuggestions(Form1 &form, const Services &services);
    ~AppSuggestions() override;

    /// The editor panel's Short Title and Full Path, once they are made.
    void takeBoxes(QLineEdit *title, QLineEdit *path);
    /// The editor panel came into view; the first time, the applications are read.
    void panelOpened();
    /// Whether the applications have been read.
    bool ready() const { return m_ready; }
    /// How many applications and actions can be offered.
    qsizetype applicationCount() const { return m_apps.size(); }

    /// Fills the two boxes as choosing \a app does. Refuses, with Add It's beep and reason, a
    /// name or command line holding a comma, and beeps at an entry no list line can start.
    /// Returns whether the boxes were filled.
    bool choose(const DesktopApp &app);

signals:
    /// The applications have been read, at first or again after a change.
    void applicationsRead();

private:
    // What an application or action is matched by, case-folded.
    struct Offer
    {
        QString name; // as offered
        QStringList described; // generic name, keywords and program; none for an action
    };

    void makeDropDown();
    void read();
    void take(InstalledApps found);
    void measureRows();
    void offer(const QString &typed);

    Form1 &m_form;
    Beeper &m_beeper;
    Applications &m_applications;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_path = nullptr;
    AppMatches *m_matches;
    QCompleter *m_completer = nullptr;
    QList<DesktopApp> m_apps; // by name, each application followed by its actions
    QList<Offer> m_offers; // what each of m_apps is matched by
    QList<int> m_widths; // the width each of m_apps needs in the drop-down, in m_measuredFont
    QFont m_measuredFont;
    OwnThread m_thread; // the reading's
    QFutureWatcher<InstalledApps> *m_reading;
    bool m_readAgain = false; // the folders changed while they were read
    bool m_ready = false;
};

} // namespace vantrel
