#include "form1.h"

#include "captionclock.h"
#include "clientarea.h"
#include "entrydelegate.h"
#include "helptexts.h"
#include "icon.h"
#include "launchbutton.h"
#include "lineendvalidator.h"
#include "noticelabel.h"
#include "returnpressesbutton.h"
#include "shortcutlistbox.h"
#include "titlebar.h"
#include "version.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <limits>

namespace vantrel {

namespace {

// The area below the menu bar is the outer size less this much: what frame, caption bar and
// menu bar are reckoned to take together. The window manager's real decorations come on top.
constexpr int kFrameWidth = 90;
constexpr int kFrameHeight = 660;
constexpr int kClientWidth = kOuterWidth - kFrameWidth;

} // namespace

Form1::Form1(const Services &services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(services)
    , m_store(services.programFolder)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    setWindowIcon(vantrelIcon());
    // A fixed frame without a maximise button; only the program changes the size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    buildMenus();
    buildControls();
    setUpKeyboardAccess();
    applyWindowSize();
}

Form1::~Form1() = default;

int Form1::pixels(int twips) const
{
    return qRound(twips * logicalDpiX() / 1440.0);
}

void Form1::buildMenus()
{
    auto addItem = [this](QMenu *menu, const char *name, void (Form1::*handler)()) {
        QAction *action = menu->addAction(QString::fromLatin1(name));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("File"));
    addItem(file, "Exit", &Form1::ExitClick);

    QMenu *help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help"));
    addItem(help, "Basic", &Form1::BasicClick);
    addItem(help, "EditingAndTesting", &Form1::EditingAndTestingClick);
    addItem(help, "About", &Form1::AboutClick);
}

void Form1::buildControls()
{
    m_client = new ClientArea(this);
    setCentralWidget(m_client);

    static constexpr int kSlotLeft[5] = { 120, 1560, 3000, 4440, 5880 };
    for (int slot = 1; slot <= 10; ++slot) {
        const QByteArray name = "Command" + QByteArray::number(slot);
        auto *button = new LaunchButton(m_client);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        place(button, kSlotLeft[(slot - 1) % 5], slot <= 5 ? 120 : 720, 1215, 495);
        connect(button, &QPushButton::clicked, this, [this, slot] { LaunchSlotClick(slot); });
        connect(button, &LaunchButton::slotKeyPressed, this, &Form1::LaunchSlotClick);
        m_launchButtons[slot - 1] = button;
    }

    Label1 = new NoticeLabel(m_client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setAutoFillBackground(true);
    Label1->setBackgroundRole(QPalette::Midlight); // the desktop's 3-D light colour
    QFont noticeFont(QStringLiteral("Arial"));
    noticeFont.setPointSizeF(8.25);
    Label1->setFont(noticeFont);
    Label1->setToolTip(QStringLiteral(
        "Double Click This Caption and the information will go to your clipboard for pasting"));
    place(Label1, 1560, 1320, 5535, 495);
    connect(Label1, &NoticeLabel::doubleClicked, this, &Form1::Label1DblClick);
    connect(Label1, &NoticeLabel::copyKeyPressed, this, &Form1::Label1DblClick);

    Command16 = addButton("Command16", QStringLiteral("Show Details"), 120, 1440, 1215, 255);
    // Created after Command16, so it lies in front of it when moved onto its place.
    Command17 = addButton("Command17", QStringLiteral("Hide Details"), 120, 2160, 1215, 255);

    ListShortcuts = new ShortcutListBox(m_client);
    ListShortcuts->setObjectName(QStringLiteral("ListShortcuts"));
    ListShortcuts->setItemDelegate(new EntryDelegate(ListShortcuts));
    place(ListShortcuts, 120, 2400, 6975, 840);

    Command12 = addButton("Command12", QStringLiteral("/\\"), 120, 3240, 495, 375);
    Command13 = addButton("Command13", QStringLiteral("\\/"), 600, 3240, 495, 375);
    Command14 = addButton("Command14", QStringLiteral("X"), 1080, 3240, 495, 375);
    Command15
        = addButton("Command15", QStringLiteral("Button It, Refresh It"), 1560, 3240, 2295, 375);
    TxtCommandNumber = addTextBox("TxtCommandNumber", QString(), 5520, 3360, 255, 285);
    TxtCommandNumber->setVisible(false);

    Label2 = new QLabel(QStringLiteral("Short Title:"), m_client);
    Label2->setObjectName(QStringLiteral("Label2"));
    place(Label2, 120, 3720, 1215, 255);
    Label3 = new QLabel(
        QStringLiteral("Full Path And Exe (Example: /usr/bin/xcalc):"), m_client);
    Label3->setObjectName(QStringLiteral("Label3"));
    place(Label3, 1560, 3720, 5415, 255);

    TxtShortName = addTextBox("TxtShortName", QString(), 120, 3960, 1215, 285);
    TxtPath
        = addTextBox("TxtPath", QString::fromLatin1(kPathStartingText), 1560, 3960, 5415, 285);
    Command18 = addButton("Command18", QStringLiteral("Test It"), 120, 4320, 1215, 375);
    Command11 = addButton("Command11", QStringLiteral("Add It"), 1560, 4320, 5415, 375);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // Each tick arms the next one for just after the next second of the clock begins, so the
    // caption changes with the second; a coarse timer could be 5 % early or late.
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);

    connect(Command11, &QPushButton::clicked, this, &Form1::Command11Click);
    connect(Command12, &QPushButton::clicked, this, &Form1::Command12Click);
    connect(Command13, &QPushButton::clicked, this, &Form1::Command13Click);
    connect(Command14, &QPushButton::clicked, this, &Form1::Command14Click);
    connect(Command15, &QPushButton::clicked, this, &Form1::Command15Click);
    connect(Command16, &QPushButton::clicked, this, &Form1::Command16Click);
    connect(Command17, &QPushButton::clicked, this, &Form1::Command17Click);
    connect(Command18, &QPushButton::clicked, this, &Form1::Command18Click);
    connect(
        ListShortcuts, &ShortcutListBox::listDoubleClicked, this, &Form1::ListShortcutsDblClick);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1Timer);
}

QPushButton *Form1::addButton(
    const char *name, const QString &caption, int left, int top, int width, int height)
{
    auto *button = new QPushButton(caption, m_client);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    place(button, left, top, width, height);
    return button;
}

QLineEdit *Form1::addTextBox(
    const char *name, const QString &text, int left, int top, int width, int height)
{
    auto *box = new QLineEdit(m_client);
    box->setObjectName(QString::fromLatin1(name));
    box->setValidator(new LineEndValidator(box));
    // A command line may be longer than Qt's default limit of 32,767 characters; a cut one
    // would be stored and started cut.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setText(text);
    place(box, left, top, width, height);
    return box;
}

// Tab follows the reading order, Return presses a button as Space does, the control with the
// focus is always framed, and a screen reader says what each control is for.
void Form1::setUpKeyboardAccess()
{
    QWidgetList tabOrder(m_launchButtons.begin(), m_launchButtons.end());
    tabOrder << Command16 << Command17 << ListShortcuts << Command12 << Command13 << Command14
             << Command15 << TxtShortName << TxtPath << Command18 << Command11;
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
    // Taken by a click, so that Return or the copy key can copy it; no Tab stop.
    Label1->setFocusPolicy(Qt::ClickFocus);

    auto *returnPresses = new ReturnPressesButton(this);
    for (QPushButton *button : m_client->findChildren<QPushButton *>())
        button->installEventFilter(returnPresses);

    auto *focusFrame = new QFocusFrame(m_client);
    connect(qApp, &QApplication::focusChanged, focusFrame,
        [frame = focusFrame, client = m_client](QWidget *, QWidget *now) {
            frame->setWidget(now && now->parentWidget() == client ? now : nullptr);
        });

    nameLaunchSlotsEmpty();
    Command12->setAccessibleName(QStringLiteral("Move up"));
    Command13->setAccessibleName(QStringLiteral("Move down"));
    Command14->setAccessibleName(QStringLiteral("Delete selected shortcut"));
    ListShortcuts->setAccessibleName(QStringLiteral("Shortcuts"));
    Label1->setAccessibleDescription(QStringLiteral(
        "Double-click it, or press Return or Ctrl+C on it, to copy the notice to the clipboard"));
    // The two boxes are read with the labels above them.
    Label2->setBuddy(TxtShortName);
    Label3->setBuddy(TxtPath);
}

// Out of view is out of reach: what lies below the lower edge, or under "Hide Details", is hidden,
// so that it takes no focus and no key and screen readers leave it out. Hidden controls keep
// their texts, entries and selection, and their handlers still work.
void Form1::setPanelInView(bool inView)
{
    const QWidgetList panel { Command17, ListShortcuts, Command12, Command13, Command14, Command15,
        Label2, Label3, TxtShortName, TxtPath, Command18, Command11 };
    const QWidgetList coming = inView ? panel : QWidgetList { Command16 };
    const QWidgetList going = inView ? QWidgetList { Command16 } : panel;
    for (QWidget *control : coming)
        control->setVisible(true);
    // The button at the place of "Show Details" takes the focus from a control that goes.
    if (going.contains(focusWidget()))
        (inView ? Command17 : Command16)->setFocus();
    for (QWidget *control : going)
        control->setVisible(false);
    // Screen readers that keep a copy of the window's controls read them again.
    QAccessibleEvent reordered(m_client, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reordered);
}

void Form1::place(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
}

void Form1::setOuterWidth(int twips)
{
    m_outerWidth = twips;
    applyWindowSize();
}

void Form1::setOuterHeight(int twips)
{
    m_outerHeight = twips;
    applyWindowSize();
}

void Form1::applyWindowSize()
{
    // The lower edge cuts the client area: collapsed it ends below Label1 and Command16 and
    // above Command17 and the editor panel.
    const QSize client(pixels(m_outerWidth - kFrameWidth), pixels(m_outerHeight - kFrameHeight));
    m_client->setFixedSize(client);
    // A title bar of the window's own lies above the menu bar, inside the window.
    const int titleBarHeight = m_titleBar ? m_titleBar->sizeHint().height() : 0;
    if (m_titleBar)
        m_titleBar->setGeometry(0, 0, client.width(), titleBarHeight);
    setContentsMargins(0, titleBarHeight, 0, 0);
    setFixedSize(client.width(), titleBarHeight + menuBar()->sizeHint().height() + client.height());
}

void Form1::takeOverTitleBar()
{
    if (m_titleBar)
        return;
    m_titleBar = replaceToolkitTitleBar(*this);
    if (m_titleBar)
        applyWindowSize();
}

void Form1::showCentred()
{
    const QScreen *where = screen() ? screen() : QGuiApplication::primaryScreen();
    if (where) {
        QRect frame(QPoint(), size());
        frame.moveCenter(where->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    takeOverTitleBar(); // before the first frame, where the toolkit would draw one
}

void Form1::comeForward(const QByteArray &activationId)
{
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    // Wayland compositors give the focus only for a token, and X11 window managers that keep
    // the focus from being stolen only for a user's time: the request brings both.
    if (m_services.activation)
        m_services.activation->activate(this, activationId);
}

bool Form1::Form1Load()
{
    // No line is made into a string here: the list box shows its rows from the file's bytes.
    const LoadResult loaded = m_store.LoadShortcutList(0);
    if (!loaded.ok()) {
        reportFailure(loaded.error);
        return false;
    }
    // Inserting line i at index i - 1 of the empty list, for every line, in one go.
    ListShortcuts->setLines(loaded.file);
    clearLaunchBar();
    setOuterWidth(kOuterWidth);
    setOuterHeight(kCollapsedHeight);
    setPanelInView(false);
    Label1->setText(noticeText());

    // Start-up is complete even when the refresh fails; the slots then stay blank.
    StoreResult refreshed = RefreshLaunchBar();
    if (refreshed.changedOutside)
        refreshed = reloadFromFile(); // changed while starting: nothing of the user's is lost
    if (!refreshed.ok())
        reportFailure(refreshed.error);
    m_services.fileWatcher.watch(m_store.listFilePath(), [this] { ListFileChanged(); });
    Timer1->start(msecsToFirstTick(m_services.clock.now()));
    return true;
}

StoreResult Form1::SaveShortcutList()
{
    const StoreResult saved = m_store.SaveShortcutList(ListShortcuts->rows());
    // Writing walks the list entry by entry and leaves the last one selected.
    if (saved.ok() && ListShortcuts->count() > 0)
        ListShortcuts->setSelectedIndex(ListShortcuts->count() - 1);
    return saved;
}

void Form1::ExitClick()
{
    const StoreResult saved = SaveShortcutList();
    if (!saved.ok()) {
        // The window stays open so the list in it is not lost.
        reportStoreFailure(saved);
        return;
    }
    Timer1->stop();
    close();
    QCoreApplication::exit(0);
}

} // namespace vantrel
