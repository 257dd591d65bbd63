#include "appsuggestions.h"

#include "form1.h"
#include "shortcutlistmodel.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QCollator>
#include <QCompleter>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vantrel {

namespace {

constexpr int kAppRole = Qt::UserRole; // the row's index into the applications read

// Whether \a typed begins one of the words of \a text (both case-folded), the first included.
bool beginsWord(const QString &text, const QString &typed)
{
    for (qsizetype at = text.indexOf(typed); at >= 0; at = text.indexOf(typed, at + 1)) {
        if (at == 0 || !text.at(at - 1).isLetterOrNumber())
            return true;
    }
    return false;
}

} // namespace

QString withoutLineEnds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

QString offeredName(const DesktopApp &app)
{
    if (app.action.isEmpty())
        return withoutLineEnds(app.name);
    return withoutLineEnds(app.name + QStringLiteral(": ") + app.actionName);
}

// The offered applications, as rows of the drop-down list.
class AppMatches : public QAbstractListModel
{
public:
    explicit AppMatches(QObject *parent)
        : QAbstractListModel(parent)
    {
    }

    /// Offers the rows \a matches of \a apps; \a apps stays as it is while they are offered.
    void setMatches(QList<int> matches, const QList<DesktopApp> *apps)
    {
        beginResetModel();
        m_rows = std::move(matches);
        if (m_apps != apps)
            m_icons.clear();
        m_apps = apps;
        endResetModel();
    }

    void setIconScale(qreal scale) { m_scale = scale; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const int app = m_rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            // Laid out whole to be measured and drawn, a name of megabytes (an entry may hold
            // one) would keep the window busy for seconds.
            return shownPart(offeredName(m_apps->at(app)));
        case Qt::EditRole:
            return offeredName(m_apps->at(app));
        case Qt::DecorationRole:
            return icon(app);
        case kAppRole:
            return app;
        default:
            return {};
        }
    }

private:
    // Made from the pixels read with the applications when a row is first drawn, and kept.
    QIcon icon(int app) const
    {
        const QImage &image = m_apps->at(app).iconImage;
        if (image.isNull())
            return {};
        auto made = m_icons.find(image.cacheKey());
        if (made == m_icons.end()) {
            QPixmap pixmap = QPixmap::fromImage(image);
            pixmap.setDevicePixelRatio(m_scale);
            made = m_icons.insert(image.cacheKey(), QIcon(pixmap));
        }
        return *made;
    }

    QList<int> m_rows;
    const QList<DesktopApp> *m_apps = nullptr;
    qreal m_scale = 1;
    mutable QHash<qint64, QIcon> m_icons;
};

AppSuggestions::AppSuggestions(Form1 &form, const Services &services)
    : QObject(&form)
    , m_form(form)
    , m_beeper(services.beeper)
    , m_applications(services.applications)
    , m_matches(new AppMatches(this))
    , m_reading(new QFutureWatcher<InstalledApps>(this))
{
    connect(m_reading, &QFutureWatcherBase::finished, this, [this] {
        if (m_reading->future().resultCount() > 0)
            take(m_reading->result());
        if (std::exchange(m_readAgain, false))
            read();
    });
}

AppSuggestions::~AppSuggestions()
{
    m_applications.watch({}, {});
}

void AppSuggestions::takeBoxes(QLineEdit *title, QLineEdit *path)
{
    m_title = title;
    m_path = path;
    connect(m_title, &QLineEdit::textEdited, this, &AppSuggestions::offer);
}

// Made when the panel first opens, not at start-up.
void AppSuggestions::makeDropDown()
{
    m_completer = new QCompleter(m_matches, this);
    // One row height for all, so that showing hundreds of rows lays out none of them.
    auto *list = new QListView;
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_completer->setPopup(list);
    // The rows are the matches already, in their order; the box's text is left as typed until
    // one is chosen.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setMaxVisibleItems(8);
    m_completer->setWidget(m_title);
    list->setObjectName(QStringLiteral("ApplicationList"));
    list->setAccessibleName(QStringLiteral("Installed applications"));
    const int side = list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list);
    list->setIconSize(QSize(side, side));
    m_matches->setIconScale(list->devicePixelRatioF());
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
        [this](const QModelIndex &index) {
            const int row = index.data(kAppRole).toInt();
            if (row >= 0 && row < m_apps.size())
                choose(m_apps.at(row));
        });
}

void AppSuggestions::panelOpened()
{
    if (m_completer)
        return;
    makeDropDown();
    read();
}

void AppSuggestions::read()
{
    if (m_reading->isRunning()) {
        m_readAgain = true;
        return;
    }
    // What the icons are drawn for is the window's to know, read here on its thread.
    const QAbstractItemView *list = m_completer->popup();
    const IconRequest icons { QIcon::themeName(),
        int(std::ceil(list->iconSize().width() * list->devicePixelRatioF())) };
    m_reading->setFuture(m_thread.run([&applications = m_applications, icons] {
        QThread::currentThread()->setPriority(QThread::LowPriority);
        return applications.installed(icons);
    }));
}

void AppSuggestions::take(InstalledApps found)
{
    m_matches->setMatches({}, nullptr); // no row points into what is replaced
    // Each application followed by its actions, as its entry lists them.
    QList<QList<DesktopApp>> groups;
    for (DesktopApp &app : found.apps) {
        // An action's own line must fit a list line: "gio launch" would start the application.
        if (!app.action.isEmpty() && (groups.isEmpty() || desktopCommandLine(app).isEmpty()))
            continue;
        if (app.action.isEmpty())
            groups.append(QList<DesktopApp>());
        groups.last().append(std::move(app));
    }
    // In the order of their names, which orders the offers of one rank.
    QCollator collator;
    std::stable_sort(groups.begin(), groups.end(), [&collator](const auto &a, const auto &b) {
        return collator.compare(a.first().name, b.first().name) < 0;
    });
    m_apps.clear();
    m_offers.clear();
    for (QList<DesktopApp> &group : groups) {
        for (DesktopApp &app : group) {
            Offer offer { offeredName(app).toCaseFolded(), {} };
            if (app.action.isEmpty()) {
                offer.described.append(app.genericName.toCaseFolded());
                for (const QString &keyword : std::as_const(app.keywords))
                    offer.described.append(keyword.toCaseFolded());
                if (!app.exec.isEmpty())
                    offer.described.append(QFileInfo(app.exec.first()).fileName().toCaseFolded());
            }
            m_offers.append(std::move(offer));
            m_apps.append(std::move(app));
        }
    }
    measureRows();
    m_ready = true;
    m_applications.watch(found.folders, [this] { read(); });
    // What was typed while they were read is answered now.
    if (m_title->hasFocus() && !m_title->text().isEmpty())
        offer(m_title->text());
    emit applicationsRead();
}

// Measured when the applications arrive, not at a key: laying out hundreds of names takes
// milliseconds.
void AppSuggestions::measureRows()
{
    QAbstractItemView *list = m_completer->popup();
    m_measuredFont = list->font();
    QList<int> all(m_apps.size());
    std::iota(all.begin(), all.end(), 0);
    m_matches->setMatches(all, &m_apps);
    m_widths.resize(m_apps.size());
    // The list shows the completer's model over the matches, row for row; an index of the matches
    // themselves is none of the list's, and measures nothing.
    for (int row = 0; row < m_apps.size(); ++row)
        m_widths[row] = list->sizeHintForIndex(list->model()->index(row, 0)).width();
    m_matches->setMatches({}, &m_apps);
}

void AppSuggestions::offer(const QString &text)
{
    if (!m_completer)
        return; // the panel has not been open yet
    const QString typed = text.trimmed().toCaseFolded();
    // Best first: the whole name, its beginning, the beginning of one of its words, the
    // beginning of a word of what the entry says it is or does (or of its program), anywhere.
    auto rank = [&typed](const Offer &offer) {
        if (offer.name == typed)
            return 0;
        if (offer.name.startsWith(typed))
            return 1;
        if (beginsWord(offer.name, typed))
            return 2;
        const QStringList &described = offer.described;
        if (std::any_of(described.cbegin(), described.cend(),
                [&typed](const QString &field) { return beginsWord(field, typed); }))
            return 3;
        if (offer.name.contains(typed)
            || std::any_of(described.cbegin(), described.cend(),
                [&typed](const QString &field) { return field.contains(typed); }))
            return 4;
        return -1;
    };
    QList<std::pair<int, int>> ranked; // rank and index: the index keeps the names' order
    if (!typed.isEmpty()) {
        for (int index = 0; index < m_offers.size(); ++index) {
            if (const int found = rank(m_offers.at(index)); found >= 0)
                ranked.append({ found, index });
        }
    }
    std::sort(ranked.begin(), ranked.end());
    QList<int> matches;
    matches.reserve(ranked.size());
    for (const auto &[found, index] : std::as_const(ranked))
        matches.append(index);
    QAbstractItemView *list = m_completer->popup();
    if (list->font() != m_measuredFont)
        measureRows();
    m_matches->setMatches(matches, &m_apps);
    if (matches.isEmpty()) {
        list->hide();
        return;
    }
    // As wide as the longest name needs, at least as wide as the box, within the window.
    int widest = 0;
    for (const int index : std::as_const(matches))
        widest = std::max(widest, m_widths.at(index));
    const int needed
        = widest + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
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
    const QString name = offeredName(app);
    if (m_form.refuseComma(name, command))
        return false;
    if (m_completer)
        m_completer->popup()->hide();
    m_title->setText(name);
    m_path->setText(command);
    return true;
}

} // namespace vantrel
