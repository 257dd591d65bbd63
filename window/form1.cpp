#include "form1.h"

#include "appsuggestions.h"
#include "captionclock.h"
#include "clientarea.h"
#include "entrydelegate.h"
#include "filedrops.h"
#include "helptexts.h"
#include "icon.h"
#include "launchbutton.h"
#include "layoutfit.h"
#include "lineendvalidator.h"
#include "noticelabel.h"
#include "returnpressesbutton.h"
#include "shortcutlistbox.h"
#include "slotdrags.h"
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

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrel {

namespace {

// The area below the menu bar is the outer size less this much: what frame, caption bar and
// menu bar are reckoned to take together. The window manager's real decorations come on top.
constexpr int kFrameWidth = 90;
constexpr int kFrameHeight = 660;
constexpr int kClientWidth = kOuterWidth - kFrameWidth;
constexpr int kFirstIconSide = 64; // pixels

int pixelsAt(int twips, int dpi, int sixteenths)
{
    return qRound(twips * dpi * sixteenths / (1440.0 * 16));
}

// Points \a member at the child of \a parent named \a name.
template <typename Control>
void takeChild(const QWidget *parent, Control *&member, const char *name)
{
    member = parent->findChild<Control *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

} // namespace

Form1::Form1(const Services &services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(services)
    , m_boxes(services.dialogs)
    , m_store(services.programFolder)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    // The sizes a frame, a taskbar and a switcher draw at first; the large ones follow the map.
    setWindowIcon(vantrelIcon(kFirstIconSide));
    // A fixed frame without a maximise button; only the program changes the size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    buildMenus();
    buildControls();
    setUpKeyboardAccess();
    fitLayoutToFonts();
    m_suggestions = new AppSuggestions(*this, m_services);
    m_drops = new FileDrops(*this, *m_suggestions, m_services, m_boxes);
    new SlotDrags(*this);
}

Form1::~Form1() = default;

int Form1::pixels(int twips) const
{
    return pixelsAt(twips, logicalDpiX(), m_layoutSixteenths);
}

// The resolution is looked up once for all four sides: each lookup finds the window's screen.
QRect Form1::pixelRect(const QRect &twips) const
{
    const int dpi = logicalDpiX();
    return QRect(pixelsAt(twips.x(), dpi, m_layoutSixteenths),
        pixelsAt(twips.y(), dpi, m_layoutSixteenths),
        pixelsAt(twips.width(), dpi, m_layoutSixteenths),
        pixelsAt(twips.height(), dpi, m_layoutSixteenths));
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

// One row of the window's control table; left, top, width and height are twips in the client
// area. A button's row names its Click handler.
struct ControlRow
{
    enum class Kind { LaunchSlot, Button, TextBox, Label, Notice, List };
    // Made with the window, or once it has been painted (completeWindow): the editor panel's
    // buttons and boxes, out of view until "Show Details", would only hold up its first frame.
    enum class Made { AtStart, AfterFirstFrame };

    const char *name;
    Kind kind;
    Made made;
    const char16_t *caption; // or a text box's initial text
    int left;
    int top;
    int width;
    int height;
    void (Form1::*clicked)() = nullptr;
};

namespace {

using Kind = ControlRow::Kind;
constexpr ControlRow::Made kAtStart = ControlRow::Made::AtStart;
constexpr ControlRow::Made kLater = ControlRow::Made::AfterFirstFrame;

// In the order the controls stack and are read: Command17 after Command16, so that it lies in
// front of it when moved onto its place.
constexpr ControlRow kControls[] = {
    { "Command1", Kind::LaunchSlot, kAtStart, u"", 120, 120, 1215, 495 },
    { "Command2", Kind::LaunchSlot, kAtStart, u"", 1560, 120, 1215, 495 },
    { "Command3", Kind::LaunchSlot, kAtStart, u"", 3000, 120, 1215, 495 },
    { "Command4", Kind::LaunchSlot, kAtStart, u"", 4440, 120, 1215, 495 },
    { "Command5", Kind::LaunchSlot, kAtStart, u"", 5880, 120, 1215, 495 },
    { "Command6", Kind::LaunchSlot, kAtStart, u"", 120, 720, 1215, 495 },
    { "Command7", Kind::LaunchSlot, kAtStart, u"", 1560, 720, 1215, 495 },
    { "Command8", Kind::LaunchSlot, kAtStart, u"", 3000, 720, 1215, 495 },
    { "Command9", Kind::LaunchSlot, kAtStart, u"", 4440, 720, 1215, 495 },
    { "Command10", Kind::LaunchSlot, kAtStart, u"", 5880, 720, 1215, 495 },
    { "Label1", Kind::Notice, kAtStart, u"", 1560, 1320, 5535, 495 },
    { "Command16", Kind::Button, kAtStart, u"Show Details", 120, 1440, 1215, 255,
        &Form1::Command16Click },
    { "Command17", Kind::Button, kLater, u"Hide Details", 120, 2160, 1215, 255,
        &Form1::Command17Click },
    { "ListShortcuts", Kind::List, kAtStart, u"", 120, 2400, 6975, 840 },
    { "Command12", Kind::Button, kLater, u"/\\", 120, 3240, 495, 375, &Form1::Command12Click },
    { "Command13", Kind::Button, kLater, u"\\/", 600, 3240, 495, 375, &Form1::Command13Click },
    { "Command14", Kind::Button, kLater, u"X", 1080, 3240, 495, 375, &Form1::Command14Click },
    { "Command15", Kind::Button, kLater, u"Button It, Refresh It", 1560, 3240, 2295, 375,
        &Form1::Command15Click },
    { "TxtCommandNumber", Kind::TextBox, kAtStart, u"", 5520, 3360, 255, 285 },
    { "Label2", Kind::Label, kAtStart, u"Short Title:", 120, 3720, 1215, 255 },
    { "Label3", Kind::Label, kAtStart, u"Full Path And Exe (Example: /usr/bin/xcalc):", 1560, 3720,
        5415, 255 },
    { "TxtShortName", Kind::TextBox, kLater, u"", 120, 3960, 1215, 285 },
    { "TxtPath", Kind::TextBox, kLater, kPathStartingText, 1560, 3960, 5415, 285 },
    { "Command18", Kind::Button, kLater, u"Test It", 120, 4320, 1215, 375, &Form1::Command18Click },
    { "Command11", Kind::Button, kLater, u"Add It", 1560, 4320, 5415, 375, &Form1::Command11Click },
};

} // namespace

void Form1::buildControls()
{
    m_client = new ClientArea(this);
    setCentralWidget(m_client);
    int slot = 0;
    for (const ControlRow &row : kControls) {
        if (row.made != kAtStart)
            continue;
        QWidget *control = addControl(row);
        if (row.kind == Kind::LaunchSlot) {
            auto *button = static_cast<LaunchButton *>(control);
            m_launchButtons[slot++] = button;
            button->setSlot(slot);
            connect(button, &QPushButton::clicked, this, [this, slot] { LaunchSlotClick(slot); });
            connect(button, &LaunchButton::slotKeyPressed, this, &Form1::LaunchSlotClick);
        } else if (row.clicked) {
            connect(static_cast<QPushButton *>(control), &QPushButton::clicked, this, row.clicked);
        }
    }
    findControls();
    TxtCommandNumber->setVisible(false);
    setUpNotice();
    connect(
        ListShortcuts, &ShortcutListBox::listDoubleClicked, this, &Form1::ListShortcutsDblClick);
    connect(ListShortcuts, &ShortcutListBox::entryDragged, this, &Form1::ListShortcutsDragDrop);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // Each tick arms the next one for just after the next second of the clock begins, so the
    // caption changes with the second; a coarse timer could be 5 % early or late.
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1Timer);
}

QWidget *Form1::addControl(const ControlRow &row)
{
    const QString caption = QStringView(row.caption).toString();
    QWidget *control = nullptr;
    switch (row.kind) {
    case ControlRow::Kind::LaunchSlot:
    case ControlRow::Kind::Button: {
        auto *button = row.kind == ControlRow::Kind::LaunchSlot
            ? new LaunchButton(m_client)
            : new InputButton(caption, m_client);
        button->setAutoDefault(false);
        control = button;
        break;
    }
    case ControlRow::Kind::TextBox: {
        auto *box = new QLineEdit(m_client);
        box->setValidator(new LineEndValidator(box));
        // A command line may be longer than Qt's default limit of 32,767 characters; a cut one
        // would be stored and started cut.
        box->setMaxLength(std::numeric_limits<int>::max());
        box->setText(caption);
        control = box;
        break;
    }
    case ControlRow::Kind::Label:
        control = new QLabel(caption, m_client);
        break;
    case ControlRow::Kind::Notice:
        control = new NoticeLabel(m_client);
        break;
    case ControlRow::Kind::List:
        control = new ShortcutListBox(m_client);
        break;
    }
    control->setObjectName(QString::fromLatin1(row.name));
    place(control, row.left, row.top, row.width, row.height);
    return control;
}

void Form1::findControls()
{
    takeChild(m_client, Command11, "Command11");
    takeChild(m_client, Command12, "Command12");
    takeChild(m_client, Command13, "Command13");
    takeChild(m_client, Command14, "Command14");
    takeChild(m_client, Command15, "Command15");
    takeChild(m_client, Command16, "Command16");
    takeChild(m_client, Command17, "Command17");
    takeChild(m_client, Command18, "Command18");
    takeChild(m_client, Label1, "Label1");
    takeChild(m_client, Label2, "Label2");
    takeChild(m_client, Label3, "Label3");
    takeChild(m_client, TxtCommandNumber, "TxtCommandNumber");
    takeChild(m_client, TxtShortName, "TxtShortName");
    takeChild(m_client, TxtPath, "TxtPath");
    takeChild(m_client, ListShortcuts, "ListShortcuts");
}

// The notice's look: a box in the desktop's 3-D light colour, the text centred on two lines.
void Form1::setUpNotice()
{
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setAutoFillBackground(true);
    Label1->setBackgroundRole(QPalette::Midlight);
    Label1->setToolTip(QStringLiteral(
        "Double Click This Caption and the information will go to your clipboard for pasting"));
    connect(Label1, &NoticeLabel::doubleClicked, this, &Form1::Label1DblClick);
    connect(Label1, &NoticeLabel::copyKeyPressed, this, &Form1::Label1DblClick);
}

// Tab follows the reading order, Return presses a button as Space does, the control with the
// focus is always framed, and a screen reader says what each control is for.
void Form1::setUpKeyboardAccess()
{
    orderTabs();
    // Taken by a click, so that Return or the copy key can copy it; no Tab stop.
    Label1->takeFocusOnClick();

    m_returnPresses = new ReturnPressesButton(this);
    for (QPushButton *button : m_client->findChildren<QPushButton *>())
        button->installEventFilter(m_returnPresses);

    auto *focusFrame = new QFocusFrame(m_client);
    connect(qApp, &QApplication::focusChanged, focusFrame,
        [frame = focusFrame, client = m_client](QWidget *, QWidget *now) {
            frame->setWidget(now && now->parentWidget() == client ? now : nullptr);
        });

    nameLaunchSlotsEmpty();
    ListShortcuts->setAccessibleName(QStringLiteral("Shortcuts"));
    Label1->setAccessibleDescription(QStringLiteral(
        "Double-click it, or press Return or Ctrl+C on it, to copy the notice to the clipboard"));
}

// The editor panel's part of the above, once its buttons and boxes are made.
void Form1::setUpPanelKeyboardAccess()
{
    orderTabs();
    for (QPushButton *button : { Command17, Command12, Command13, Command14, Command15,
             static_cast<QPushButton *>(Command18), Command11 })
        button->installEventFilter(m_returnPresses);
    Command12->setAccessibleName(QStringLiteral("Move up"));
    Command13->setAccessibleName(QStringLiteral("Move down"));
    Command14->setAccessibleName(QStringLiteral("Delete selected shortcut"));
    // The two boxes are read with the labels above them.
    Label2->setBuddy(TxtShortName);
    Label3->setBuddy(TxtPath);
}

// Tab follows the reading order, through the controls made so far.
void Form1::orderTabs()
{
    QWidgetList tabOrder(m_launchButtons.begin(), m_launchButtons.end());
    // The notice takes no Tab stop, but Tab goes on from it when a click gave it the focus.
    tabOrder << Label1 << Command16 << Command17 << ListShortcuts << Command12 << Command13
             << Command14 << Command15 << TxtShortName << TxtPath << Command18 << Command11;
    tabOrder.removeAll(nullptr);
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
}

bool Form1::isComplete() const
{
    return TxtPath != nullptr;
}

void Form1::completeWindow()
{
    if (isComplete())
        return;
    for (const ControlRow &row : kControls) {
        if (row.made != kLater)
            continue;
        QWidget *control = addControl(row);
        // Out of view: the panel is collapsed until "Show Details" (setPanelInView).
        control->setVisible(false);
        if (row.clicked)
            connect(static_cast<QPushButton *>(control), &QPushButton::clicked, this, row.clicked);
    }
    // Stacked, and so read by screen readers, in the table's order again; the focus frame above
    // them, or where it stacks itself with the control it frames.
    for (const ControlRow &row : kControls)
        m_client->findChild<QWidget *>(QLatin1String(row.name), Qt::FindDirectChildrenOnly)
            ->raise();
    auto *focusFrame = m_client->findChild<QFocusFrame *>(QString(), Qt::FindDirectChildrenOnly);
    focusFrame->raise();
    if (QWidget *framed = focusFrame->widget()) {
        focusFrame->setWidget(nullptr);
        focusFrame->setWidget(framed);
    }
    findControls();
    // A box tells of the user's own edits (textEdited) just before the change they make.
    for (QLineEdit *box : { TxtShortName, TxtPath }) {
        connect(box, &QLineEdit::textEdited, this, [this] { m_typing = true; });
        connect(box, &QLineEdit::textChanged, this, &Form1::boxChanged);
    }
    setUpPanelKeyboardAccess();
    ListShortcuts->setItemDelegate(new EntryDelegate(ListShortcuts));
    ListShortcuts->showRows();
    m_suggestions->takeBoxes(TxtShortName, TxtPath);
    m_drops->takeBoxes(TxtShortName, TxtPath);
}

// Out of view is out of reach: what lies below the lower edge, or under "Hide Details", is hidden,
// so that it takes no focus and no key and screen readers leave it out. Hidden controls keep
// their texts, entries and selection, and their handlers still work.
void Form1::setPanelInView(bool inView)
{
    QWidgetList panel { Command17, ListShortcuts, Command12, Command13, Command14, Command15,
        Label2, Label3, TxtShortName, TxtPath, Command18, Command11 };
    panel.removeAll(nullptr); // not made yet: made out of view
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
    const QRect twips(left, top, width, height);
    const auto placed = std::find_if(m_places.begin(), m_places.end(),
        [control](const auto &place) { return place.first == control; });
    if (placed == m_places.end())
        m_places.emplace_back(control, twips);
    else
        placed->second = twips;
    control->setGeometry(pixelRect(twips));
}

// The layout was drawn for a small font. Where a control's text needs more room in the font it
// has, every size and place grows by the same factor, window included, as on a screen of more
// dots to the inch; the notice's own font grows with it.
void Form1::fitLayoutToFonts()
{
    const int dpi = logicalDpiX();
    const auto designed = [dpi](int twips) { return qRound(twips * dpi / 1440.0); };
    qreal growth = 1;
    for (const auto &[control, twips] : m_places)
        growth = std::max(growth,
            growthToFit(*control, QSize(designed(twips.width()), designed(twips.height()))));
    // Until the panel's buttons and boxes are made, each is measured as a made control of its
    // kind, in the same font, would be with its text: the window opens at the size it keeps.
    if (!isComplete()) {
        for (const ControlRow &row : kControls) {
            if (row.made != kLater)
                continue;
            const QWidget &like = row.kind == Kind::TextBox
                ? static_cast<QWidget &>(*TxtCommandNumber)
                : static_cast<QWidget &>(*Command16);
            growth = std::max(growth,
                growthToFit(like, QStringView(row.caption).toString(),
                    QSize(designed(row.width), designed(row.height))));
        }
    }
    // The caption clock shows whole in a title bar of the window's own, which is as wide as the
    // window; a window manager's title bar has a font of its own.
    if (m_titleBar) {
        int widest = 0;
        for (const QString &caption : sampleCaptions(m_services.clock.locale()))
            widest = std::max(widest, m_titleBar->widthFor(caption));
        growth = std::max(growth, qreal(widest) / designed(kClientWidth));
    }
    m_layoutSixteenths = int(std::ceil(growth * 16 - 1e-6));
    for (const auto &[control, twips] : m_places)
        control->setGeometry(pixelRect(twips));
    // The notice's font: 8.25 points at the design size, grown with the layout.
    QFont noticeFont(QStringLiteral("Arial"));
    noticeFont.setPointSizeF(8.25 * layoutScale());
    Label1->setLargestFont(noticeFont);
    applyWindowSize();
}

void Form1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitLayoutToFonts();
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
    if (m_services.windowSystem.toolkitDrawsTitleBars() && removeToolkitTitleBar(*this))
        showOwnTitleBar();
}

void Form1::showOwnTitleBar()
{
    if (m_titleBar)
        return;
    m_titleBar = new TitleBar(this);
    m_titleBar->show();
    fitLayoutToFonts();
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

void Form1::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    // Once the first frame is painted: the window is on the screen by then, and the panel's
    // controls made next are out of view.
    if (!isComplete())
        QTimer::singleShot(0, this, &Form1::completeWindow);
}

void Form1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_iconComplete)
        return;
    m_iconComplete = true;
    // Queued, so that the X server takes the large sizes' pixels (some 330 KB) after the
    // request that maps the window, not before it.
    QTimer::singleShot(0, this, [this] { setWindowIcon(vantrelIcon()); });
}

void Form1::takeRequest(const InstanceRequest &request)
{
    if (request.slot == 0)
        comeForward(request.activationId);
    else
        launchSlotByRequest(request.slot, request.activationId);
}

void Form1::comeForward(const QByteArray &activationId)
{
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    // Wayland compositors give the focus only for a token, and X11 window managers that keep
    // the focus from being stolen only for a user's time: the request brings them, or the
    // desktop finds a time.
    m_services.windowSystem.activate(this, activationId);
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
