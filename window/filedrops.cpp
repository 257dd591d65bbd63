#include "filedrops.h"

#include "appsuggestions.h"
#include "form1.h"
#include "launchbutton.h"
#include "listencoding.h"
#include "version.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace vantrel {

namespace {

// How long a dropped entry's reading may take before the user is told it does not end.
constexpr int kMostEntryReadMs = 2000;

QString unusable(const QString &path, const QString &why)
{
    return QStringLiteral("Cannot use \"%1\": %2.").arg(path, why);
}

// Whether the path of the file \a url names is UTF-8 bytes. One that is not reads with U+FFFD in
// place of its other bytes: the name of another file, which may be there and be the one added.
bool namedInUtf8(const QUrl &url)
{
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).isValidUtf8();
}

// What reading a dropped entry found.
struct EntryRead
{
    std::optional<DesktopApp> app;
    QString why; // without an application, why not
};

} // namespace

FileDrops::FileDrops(
    Form1 &form, AppSuggestions &suggestions, const Services &services, Dialogs &boxes)
    : QObject(&form)
    , m_form(form)
    , m_suggestions(suggestions)
    , m_beeper(services.beeper)
    , m_dialogs(boxes)
    , m_applications(services.applications)
    , m_client(form.centralWidget())
    , m_list(form.findChild<QWidget *>(QStringLiteral("ListShortcuts")))
    , m_notice(form.findChild<QWidget *>(QStringLiteral("Label1")))
{
    // The buttons, the list and the labels take no drops themselves, so theirs reach the area
    // that holds them; the two boxes take drops of their own.
    m_client->setAcceptDrops(true);
    m_client->installEventFilter(this);
}

void FileDrops::takeBoxes(QLineEdit *title, QLineEdit *path)
{
    m_title = title;
    m_path = path;
    m_title->installEventFilter(this);
    m_path->installEventFilter(this);
}

std::optional<FileDrops::Dropped> FileDrops::dropped(const QMimeData *data) const
{
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return std::nullopt;
    const QString path = urls.first().toLocalFile();
    if (!namedInUtf8(urls.first()))
        return Dropped { QString(), std::nullopt, QString(),
            unusable(path, QStringLiteral("its path is not UTF-8")) };
    if (path.endsWith(QLatin1String(".desktop")))
        return Dropped { path, std::nullopt, QString(), QString() };
    const QFileInfo file(path);
    if (file.isFile() && file.isExecutable())
        return Dropped { QString(), std::nullopt, path, QString() };
    if (file.isFile())
        return Dropped { QString(), std::nullopt, QString(),
            unusable(path, QStringLiteral("it is no program (it may not be executed)")) };
    return std::nullopt;
}

FileDrops::Place FileDrops::placeAt(QWidget *target, QPoint position) const
{
    if (target != m_client)
        return Place::Panel; // one of the two boxes, in view only with the panel
    QWidget *child = m_client->childAt(position);
    for (QWidget *control = child; control && control != m_client;
         control = control->parentWidget()) {
        if (control == m_list || qobject_cast<LaunchButton *>(control))
            return Place::OpensPanel;
    }
    // The panel is the window's lower part, from the list down.
    const bool panelInView = !m_list->isHidden();
    if (panelInView && child != m_notice && position.y() >= m_list->geometry().top())
        return Place::Panel;
    return Place::None;
}

bool FileDrops::takes(QDropEvent *event, QWidget *target) const
{
    if (!m_dragged || placeAt(target, event->position().toPoint()) == Place::None)
        return false;
    // Never a move: the program that offers the file would delete it afterwards.
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else if (event->possibleActions() & Qt::LinkAction)
        event->setDropAction(Qt::LinkAction);
    else
        return false;
    return true;
}

bool FileDrops::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *drop = static_cast<QDropEvent *>(event);
    if (!drop->mimeData()->hasUrls())
        return false; // text for the boxes
    auto *target = static_cast<QWidget *>(watched);
    if (type == QEvent::DragEnter) {
        // Taken whenever the file is of use, wherever it enters: the toolkit sends the moves
        // that follow only to a target that took the enter. Each move tells the place.
        m_dragged = dropped(drop->mimeData());
        if (m_dragged)
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    const bool taken = takes(drop, target);
    if (type == QEvent::DragMove) {
        // The answer holds for this point only, so that the next one is asked about too.
        auto *move = static_cast<QDragMoveEvent *>(event);
        const QRect point(move->position().toPoint(), QSize(1, 1));
        taken ? move->accept(point) : move->ignore(point);
        return true;
    }
    if (!taken) {
        drop->ignore();
        m_dragged.reset();
        return true;
    }
    drop->accept();
    const Place place = placeAt(target, drop->position().toPoint());
    const Dropped what = *m_dragged;
    m_dragged.reset();
    if (place == Place::OpensPanel && m_list->isHidden())
        m_form.Command16Click();
    const int slot = target == m_client ? launchSlotAt(*m_client, drop->position().toPoint()) : 0;
    if (what.entry.isEmpty())
        fill(what, slot);
    else
        readEntry(what.entry, slot);
    return true;
}

void FileDrops::readEntry(const QString &path, int slot)
{
    // Answered once: by the reading, or by the limit when the reading does not end.
    auto unanswered = std::make_shared<bool>(true);
    m_thread
        .run([&applications = m_applications, path] {
            EntryRead read;
            read.app = applications.entryAt(path, &read.why);
            return read;
        })
        .then(this, [this, unanswered, path, slot](const EntryRead &read) {
            if (!std::exchange(*unanswered, false))
                return;
            if (read.app)
                fill(Dropped { QString(), read.app, QString(), QString() }, slot);
            else
                fill(
                    Dropped { QString(), std::nullopt, QString(), unusable(path, read.why) }, slot);
        });
    QTimer::singleShot(kMostEntryReadMs, this, [this, unanswered, path, slot] {
        if (!std::exchange(*unanswered, false))
            return;
        const QString why = QStringLiteral("reading it has not ended after %1 seconds")
                                .arg(kMostEntryReadMs / 1000);
        fill(Dropped { QString(), std::nullopt, QString(), unusable(path, why) }, slot);
    });
}

void FileDrops::fill(const Dropped &what, int slot)
{
    if (!what.refusal.isEmpty()) {
        m_beeper.beep();
        // Once the drop has ended: the program it came from waits for the answer until then.
        QTimer::singleShot(0, this, [this, text = what.refusal] {
            m_dialogs.show(text, Buttons::Ok, QString::fromLatin1(kApplicationTitle));
        });
        return;
    }
    // What is dropped on a slot is added at that slot's place; dropped anywhere else, at the end.
    if (what.app) {
        if (m_suggestions.choose(*what.app))
            m_form.addNextAtSlot(slot);
        return;
    }
    const QString command = joinCommandLine({ what.executable });
    if (holdsLineEnd(command)) {
        m_beeper.beep(); // the list keeps one entry a line
        return;
    }
    const QString title = m_title->text().isEmpty()
        ? withoutLineEnds(QFileInfo(what.executable).fileName())
        : QString();
    if (m_form.refuseComma(title, command))
        return;
    if (!title.isEmpty())
        m_title->setText(title);
    m_path->setText(command);
    m_form.addNextAtSlot(slot);
}

} // namespace vantrel
