#pragma once

// Form1 is Vantrel's one window.
// - The launch bar, Command1..Command10, shows the titles of the first ten shortcuts; a click
//   (or Space, Return, a digit key on a slot, a request from another start) writes the slot
//   number into the hidden TxtCommandNumber and LaunchByNumber starts the command of the entry
//   that slot was captioned from, in the bytes of its line, handing the launcher the click's or
//   key's own input event; a start that fails, at once or later, is told in a message box
//   (reportStartFailure).
// - ListShortcuts holds the working copy of the list. RefreshLaunchBar saves it to vantrel.ini
//   through the ShortcutStore, reads the file back and captions the bar from it; it runs at
//   start-up, from "Button It, Refresh It", after Add It and after a confirmed delete.
// - The editor panel below the bar (shown by "Show Details") edits the list; File > Exit saves it.
// - Drags arrange the list by hand: an entry dragged in ListShortcuts moves as the arrows move it
//   (ListShortcutsDragDrop); a launch button dragged onto another slot moves its entry to that
//   slot's place and refreshes at once (SlotDrags hands the drop to LaunchSlotDragDrop).
// - The window follows the list file: when another program changes it, reloadFromFile puts the
//   file's lines into ListShortcuts and captions the bar from them. A save that finds the file
//   changed replaces nothing and reloads it the same way (reportStoreFailure).
// - Timer1 rebuilds the caption every second as a clock with the week number.
// - Only what is in view can be reached: collapsed, the panel's controls are hidden, so neither
//   Tab, keys nor screen readers find them (setPanelInView); see setUpKeyboardAccess for the rest.
//   Its buttons and boxes are made once the window's first frame is painted (completeWindow), or
//   when the panel opens before that: until then they would only hold the window up.
// Each handler runs its steps in a fixed order and beeps, stops or skips exactly where the
// behaviour asks; failures that nothing handles are shown once in a message box and on stderr.
// Every box goes through BoxQueue: one that comes while another is open waits for it to close.

#include "boxqueue.h"
#include "services.h"
#include "shortcutstore.h"

#include <QMainWindow>

#include <array>
#include <bitset>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vantrel {

class AppSuggestions;
class FileDrops;
class InputButton;
class LaunchButton;
class NoticeLabel;
class ReturnPressesButton;
class ShortcutListBox;
struct ControlRow;
class TitleBar;

// Outer window sizes in twips (1/1440 inch), frame, caption and menu bar included.
inline constexpr int kOuterWidth = 7380;
inline constexpr int kCollapsedHeight = 2705;
inline constexpr int kExpandedHeight = 5655;
// What TxtPath holds at start: a folder, where the user goes on typing the program's name.
inline constexpr char16_t kPathStartingText[] = u"/usr/bin/";

class Form1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Form1(const Services &services, QWidget *parent = nullptr);
    ~Form1() override;

    /// Start-up. Returns false when the list file could not be read; the failure has been
    /// reported and the program must end without saving anything.
    bool Form1Load();
    /// Shows the window centred on its screen.
    void showCentred();
    /// Makes the editor panel's buttons and boxes, out of view; the window does so itself once
    /// it has been painted, and before anything that uses them. Does nothing the second time.
    void completeWindow();
    /// Draws the window's title bar itself, above the menu bar: where the toolkit would draw one.
    void showOwnTitleBar();
    /// Brings the window to the front and gives it the focus: another start asked for it, with
    /// its own startup id or activation token (or none) in \a activationId.
    void comeForward(const QByteArray &activationId);
    /// Runs what a click on launch button \a slot runs, for a request from another start; its
    /// \a activationId, if any, serves the started program in place of a fresh one.
    void launchSlotByRequest(int slot, const QByteArray &activationId);
    /// Runs what another start asked for: comes forward, or launches the slot it names.
    void takeRequest(const InstanceRequest &request);

    // Handlers, named after control and event.
    void ExitClick();
    void LaunchSlotClick(int slot); // Click of Command1..Command10
    void LaunchSlotDragDrop(int fromSlot, int toSlot); // a launch button dragged onto another
    void Command15Click(); // "Button It, Refresh It"
    void Command16Click(); // "Show Details"
    void Command17Click(); // "Hide Details"
    void Command11Click(); // "Add It"
    void Command18Click(); // "Test It"
    void Command12Click(); // "/\" move up
    void Command13Click(); // "\/" move down
    void Command14Click(); // "X" delete
    void ListShortcutsDblClick();
    void ListShortcutsDragDrop(int from, int to); // an entry dragged to another place in the list
    void Timer1Timer();
    void BasicClick();
    void EditingAndTestingClick();
    void AboutClick();
    void Label1DblClick();
    void ListFileChanged(); // the file watcher saw the program folder change

    /// Where the next Add It puts the entry just filled into the boxes: at the place of launch
    /// button \a slot (1 to 10) when that slot holds an entry, the entry there and those after it
    /// moving one on; for 0 or a blank slot, at the end of the list, as every other Add It does.
    /// Typing in the boxes keeps the place; filling them with another entry forgets it.
    void addNextAtSlot(int slot);

    /// Add It's refusal of a title or a command holding a comma: a beep and a box that says
    /// why. Returns whether it refused.
    bool refuseComma(const QString &title, const QString &command);

    // Routines shared between handlers.
    StoreResult RefreshLaunchBar();
    void LaunchByNumber();
    StoreResult SaveShortcutList();
    /// Loads the list file again into ListShortcuts and captions the launch bar from it,
    /// without saving. On failure the window keeps its list and the error is returned.
    StoreResult reloadFromFile();

    // The window's size as the program set it, in twips.
    int outerWidthTwips() const { return m_outerWidth; }
    int outerHeightTwips() const { return m_outerHeight; }
    /// Twips to pixels at this window's logical resolution (15 twips a pixel at 96 DPI), times
    /// layoutScale().
    int pixels(int twips) const;
    /// How much the layout is grown so that every control's text fits in its font: 1 for a font
    /// no larger than the layout was drawn for, else the smallest sixteenth that fits it.
    qreal layoutScale() const { return m_layoutSixteenths / 16.0; }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMenus();
    void buildControls();
    QWidget *addControl(const ControlRow &row);
    void findControls();
    void setUpNotice();
    void place(QWidget *control, int left, int top, int width, int height);
    QRect pixelRect(const QRect &twips) const;
    void fitLayoutToFonts();
    void setUpKeyboardAccess();
    void setUpPanelKeyboardAccess();
    void orderTabs();
    bool isComplete() const;
    void setPanelInView(bool inView);
    void nameLaunchSlot(int index, const QString &title);
    void nameLaunchSlotsEmpty();
    void clearLaunchBar(); // empty captions, slots named empty and starting nothing
    void boxChanged();
    void moveSelected(int step);
    bool moveEntry(int from, int to);
    void setOuterWidth(int twips);
    void setOuterHeight(int twips);
    void applyWindowSize();
    void takeOverTitleBar();
    void reportFailure(const QString &message);
    void reportStoreFailure(const StoreResult &result);
    void captionLaunchBar(const LoadResult &loaded);
    int indexNear(int index, const QString &entry) const;
    bool selectEntryNear(int index, const QString &entry);
    void startCommandLine(const QString &title, const QString &commandLine, bool windows1252);
    void reportStartFailure(const QString &commandLine, const QString &why);
    const QInputEvent *inputBeingHandled() const;

    Services m_services;
    BoxQueue m_boxes; // every box the window shows, one at a time
    ShortcutStore m_store;
    FileFingerprint m_failedReload; // the list file as it was when a reload last failed
    QByteArray m_requestActivationId; // the id of the request being run, while it runs
    bool m_runningRequest = false; // a request from another start is being run
    bool m_requestIdHanded = false; // the launcher took the running request's id
    bool m_iconComplete = false; // the window icon holds its large sizes too
    int m_outerWidth = kOuterWidth;
    int m_outerHeight = kExpandedHeight;
    QWidget *m_client = nullptr;
    int m_layoutSixteenths = 16;
    std::vector<std::pair<QWidget *, QRect>> m_places; // each control's place in twips
    TitleBar *m_titleBar = nullptr; // where the toolkit would draw the title bar itself

    std::array<LaunchButton *, kSlots> m_launchButtons {};
    // The entry line each slot was captioned from at the last refresh; none for a blank slot.
    std::array<std::optional<QString>, kSlots> m_slotEntries {};
    std::bitset<kSlots> m_slotsWindows1252; // which of those lines were read as Windows-1252
    std::optional<int> m_addAt; // the index where the next Add It inserts; none: at the end
    bool m_typing = false; // the change of a box under way is the user's editing
    QPushButton *Command11 = nullptr;
    QPushButton *Command12 = nullptr;
    QPushButton *Command13 = nullptr;
    QPushButton *Command14 = nullptr;
    QPushButton *Command15 = nullptr;
    QPushButton *Command16 = nullptr;
    QPushButton *Command17 = nullptr;
    InputButton *Command18 = nullptr;
    NoticeLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *TxtCommandNumber = nullptr;
    QLineEdit *TxtShortName = nullptr;
    QLineEdit *TxtPath = nullptr;
    ShortcutListBox *ListShortcuts = nullptr;
    QTimer *Timer1 = nullptr;
    AppSuggestions *m_suggestions = nullptr; // installed applications under Short Title
    FileDrops *m_drops = nullptr;
    ReturnPressesButton *m_returnPresses = nullptr; // Return presses the button with the focus
};

} // namespace vantrel
