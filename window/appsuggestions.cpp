#include "appsuggestions.h"

#include "form1.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QCompleter>
#include <QDir>
#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QScrollBar>
#include <QThread>

#include <algorithm>

namespace vantrel {

namespace {

constexpr int kAppRole = Qt::UserRole; // the row's index into the applications read

// How well \a name matches \a typed, best first: the whole name, its beginning, the beginning
// of one of its words, anywhere in it; -1 when it does not hold it.
int matchRank(const QString &name, const QString &typed)
{
    const qsizetype at = name.indexOf(typed, 0, Qt::CaseInsensitive);
    if (at < 0)
        return -1;
    if (at == 0)
        return name.size() == typed.size() ? 0 : 1;
    return name.at(at - 1).isLetterOrNumber() ? 3 : 2;
}

// An icon's name in the theme: some entries give one with its file's extension.
QString themeName(QString icon)
{
    for (const char *extension : { ".png", ".svg", ".xpm" }) {
        if (icon.endsWith(QLatin1String(extension)))
            icon.chop(4);
    }
    return icon;
}

} // namespace

QString withoutLineEnds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// The offered applications, as rows of the drop-down list.
class AppMatches : public QAbstractListModel
{
public:
    explicit AppMatches(QObject *parent)
        : QAbstractListModel(parent)
    {
    }

    void setMatches(const QList<const DesktopApp *> &matches, const QList<DesktopApp> &all)
    {
        beginResetModel();
        m_rows.clear();
        for (const DesktopApp *app : matches)
            m_rows.append({ app, int(app - all.constData()) });
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const Row &row = m_rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return row.app->name;
        case Qt::DecorationRole:
            return icon(row.app->icon);
        case kAppRole:
            return row.index;
        default:
            return {};
        }
    }

private:
    struct Row
    {
        const DesktopApp *app;
        int index;
    };

    // Looked up when a row is first drawn, and kept.
    QIcon icon(const QString &name) const
    {
        auto found = m_icons.find(name);
        if (found == m_icons.end()) {
            QIcon icon;
            if (QDir::isAbsolutePath(name))
                icon = QIcon(name);
            else if (!name.isEmpty())
                icon = QIcon::fromTheme(themeName(name));
            if (icon.isNull())
                icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
            found = m_icons.insert(name, icon);
        }
        return *found;
    }

    QList<Row> m_rows;
    mutable QHash<QString, QIcon> m_icons;
};

AppSuggestions::AppSuggestions(Form1 &form, const Services &services)
    : QObject(&form)
    , m_form(form)
    , m_beeper(services.beeper)
    , m_applications(services.applications)
    , m_clock(services.clock)
    , m_title(form.findChild<QLineEdit *>(QStringLiteral("TxtShortName")))
    , m_path(form.findChild<QLineEdit *>(QStringLiteral("TxtPath")))
    , m_matches(new AppMatches(this))
{
    connect(m_title, &QLineEdit::textEdited, this, &AppSuggestions::offer);
}

// Made when the panel first opens, not at start-up.
void AppSuggestions::makeDropDown()
{
    m_completer = new QCompleter(m_matches, this);
    // The rows are the matches already, in their order; the box's text is left as typed until
    // one is chosen.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setMaxVisibleItems(8);
    m_completer->setWidget(m_title);
    m_completer->popup()->setObjectName(QStringLiteral("ApplicationList"));
    m_completer->popup()->setAccessibleName(QStringLiteral("Installed applications"));
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
        [this](const QModelIndex &index) {
            const int row = index.data(kAppRole).toInt();
            if (row >= 0 && row < m_apps.size())
                choose(m_apps.at(row));
        });
}

AppSuggestions::~AppSuggestions()
{
    if (m_reader)
        m_reader->wait();
}

void AppSuggestions::panelOpened()
{
    if (m_ready || m_reader)
        return;
    makeDropDown();
    auto read = std::make_shared<QList<DesktopApp>>();
    m_reader.reset(
        QThread::create([read, &applications = m_applications, locale = m_clock.locale()] {
            *read = applications.installed(locale);
        }));
    connect(m_reader.get(), &QThread::finished, this, [this, read] {
        m_reader->wait(); // the thread may still be on its way out
        m_reader.reset();
        take(std::move(*read));
    });
    m_reader->start(QThread::LowPriority);
}

void AppSuggestions::take(QList<DesktopApp> apps)
{
    m_apps = std::move(apps);
    for (DesktopApp &app : m_apps)
        app.name = withoutLineEnds(app.name); // shown on one line, as it would be filled in
    m_ready = true;
    // What was typed while they were read is answered now.
    if (m_title->hasFocus() && !m_title->text().isEmpty())
        offer(m_title->text());
    emit applicationsRead();
}

void AppSuggestions::offer(const QString &text)
{
    if (!m_completer)
        return; // the panel has not been open yet
    const QString typed = text.trimmed();
    QList<std::pair<int, const DesktopApp *>> ranked;
    if (!typed.isEmpty()) {
        for (const DesktopApp &app : std::as_const(m_apps)) {
            if (const int rank = matchRank(app.name, typed); rank >= 0)
                ranked.append({ rank, &app });
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second->name.localeAwareCompare(b.second->name) < 0;
    });
    QList<const DesktopApp *> matches;
    for (const auto &[rank, app] : ranked)
        matches.append(app);
    m_matches->setMatches(matches, m_apps);
    QAbstractItemView *list = m_completer->popup();
    if (matches.isEmpty()) {
        list->hide();
        return;
    }
    // As wide as the longest name needs, at least as wide as the box, within the window.
    const int needed = list->sizeHintForColumn(0) + 2 * list->frameWidth()
        + list->verticalScrollBar()->sizeHint().width();
    const int room = m_form.width() - m_title->mapTo(&m_form, QPoint()).x();
    const int width = std::max(m_title->width(), std::min(needed, room));
    m_completer->complete(QRect(0, 0, width, m_title->height()));
}

bool AppSuggestions::choose(const DesktopApp &app)
{
    const QString command = desktopCommandLine(app);
    if (command.isEmpty()) {
        m_beeper.beep();
        return false;
    }
    const QString name = withoutLineEnds(app.name);
    if (m_form.refuseComma(name, command))
        return false;
    if (m_completer)
        m_completer->popup()->hide();
    m_title->setText(name);
    m_path->setText(command);
    return true;
}

} // namespace vantrel
