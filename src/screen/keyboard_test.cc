// The key reader: type-ahead order, hot keys, the idle handler, mouse
// buttons, presenting before waits and the signal handlers.
#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include <optional>

#include <vector>

#include "platform/bios_keys.h"
#include "platform/os/state_reset.h"
#include "platform/signals.h"
#include "platform/video_memory.h"
#include "screen/mouse.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;
using platform::MouseAction;
using platform::MouseButton;

using KeyboardTest = screen_testing::KitTest;

// The Enter is scripted before either push and is still read last, because the pushed codes are
// used up before the console is. Down ahead of 'a' shows that the pushed codes come first in,
// first out, not like a stack.
TEST_F(KeyboardTest, PushedKeysComeBeforeTypedOnesInOrder) {
  console.keys({keys::Enter});
  kbd_push(keys::Down);
  kbd_push('a');
  EXPECT_EQ(kbd_get(), keys::Down);
  EXPECT_EQ(kbd_get(), 'a');
  EXPECT_EQ(kbd_get(), keys::Enter);
}

// The Esc is scripted only after the clear, so the pushed 'a' is the one thing there to drop. Were
// it kept, kbd_get would return 'a' first.
TEST_F(KeyboardTest, ClearDropsTheTypeAhead) {
  kbd_push('a');
  kbd_clear();
  console.key(keys::Esc);
  EXPECT_EQ(kbd_get(), keys::Esc);
}

TEST_F(KeyboardTest, HotKeysRunAndAreNotReturned) {
  std::vector<int> ran;
  kbd_hotkey_set(keys::F1, [&](int key) { ran.push_back(key); });
  // Each read passes over one F1: the first call runs the handler and goes on to 'x', the second
  // does the same and goes on to Enter. Two F1 entries in ran therefore match two reads that
  // returned other keys.
  console.keys({keys::F1, 'x', keys::F1, keys::Enter});
  EXPECT_EQ(kbd_get(), 'x');
  EXPECT_EQ(kbd_get(), keys::Enter);
  EXPECT_EQ(ran, (std::vector<int>{keys::F1, keys::F1}));
}

TEST_F(KeyboardTest, HotKeysCanBeSwitchedOffUnboundAndFreed) {
  int ran = 0;
  kbd_hotkey_set(keys::F1, [&](int) { ++ran; });
  kbd_hotkey_set(keys::F2, [&](int) { ++ran; });
  // Three ways to silence a hot key follow, and in each the key comes back from kbd_get like any
  // other. F2 stays bound until the table is freed, so its plain return at the end is due to
  // kbd_hotkeys_free and not to the null handler given for F1.
  EXPECT_EQ(kbd_hotkeys_enable(0), 1);
  console.key(keys::F1);
  EXPECT_EQ(kbd_get(), keys::F1);
  kbd_hotkeys_enable(1);
  kbd_hotkey_set(keys::F1, nullptr);
  console.key(keys::F1);
  EXPECT_EQ(kbd_get(), keys::F1);
  kbd_hotkeys_free();
  console.key(keys::F2);
  EXPECT_EQ(kbd_get(), keys::F2);
  EXPECT_EQ(ran, 0);
}

TEST_F(KeyboardTest, AHandlerReadingKeysIsNotReenteredByItsOwnKey) {
  // A help screen bound to F1 that reads keys itself sees F1 as a key.
  std::vector<int> seen_inside;
  kbd_hotkey_set(keys::F1, [&](int) { seen_inside.push_back(kbd_get()); });
  // The outer read takes the first F1 and starts the handler, whose own read gets the second F1 as
  // a plain key. The outer read then goes on to Esc. If F1 started its handler again from inside,
  // the nested read would use up the Esc.
  console.keys({keys::F1, keys::F1, keys::Esc});
  EXPECT_EQ(kbd_get(), keys::Esc);
  EXPECT_EQ(seen_inside, std::vector<int>{keys::F1});
}

TEST_F(KeyboardTest, TakenHotKeysComeBackOnRestore) {
  int help = 0, page = 0;
  kbd_hotkey_set(keys::F1, [&](int) { ++help; });
  KbdHotkeySaved saved = kbd_hotkeys_take();
  // This binding exists only between take and restore. It pushes Esc, which the same kbd_get call
  // that ran it then returns.
  kbd_hotkey_set(keys::PgDn, [&](int) {
    ++page;
    kbd_push(keys::Esc);
  });
  console.keys({keys::F1, keys::PgDn});
  EXPECT_EQ(kbd_get(), keys::F1);
  EXPECT_EQ(kbd_get(), keys::Esc);
  // The restore replaces the whole table: PgDn loses its handler and is returned, while F1 runs
  // the first handler again and is passed over on the way to 'q'. That leaves both counts at 1.
  kbd_hotkeys_restore(std::move(saved));
  console.keys({keys::PgDn, keys::F1, 'q'});
  EXPECT_EQ(kbd_get(), keys::PgDn);
  EXPECT_EQ(kbd_get(), 'q');
  EXPECT_EQ(help, 1);
  EXPECT_EQ(page, 1);
}

TEST_F(KeyboardTest, IdleHandlerRunsWhileWaitingAndScreenIsPresentedFirst) {
  int idle_runs = 0;
  // Starts at -1 so that a handler that never ran fails the check below. Each run overwrites it,
  // so it ends up with the count seen by the last run.
  int presents_seen_by_idle = -1;
  kbd_idle_set([&] {
    ++idle_runs;
    presents_seen_by_idle = console.presents();
  });
  // Three empty waits come before the key, and each one that ends without input gives the handler
  // one run.
  console.idle(3).key('k');
  EXPECT_EQ(kbd_get(), 'k');
  EXPECT_EQ(idle_runs, 3);
  EXPECT_GE(presents_seen_by_idle, 1);
}

TEST_F(KeyboardTest, WaitsLastUntilTheIdleHandlerIsDueOrWithoutLimit) {
  struct Case {
    const char* what;
    bool handler;
    KbdIdleDue due;
    // The limit expected for the console wait in milliseconds, where -1 means no limit.
    int timeout;
  };
  const Case cases[] = {
      {"no idle handler", false, {}, -1},
      {"a handler without a due time", true, {}, -1},
      {"a handler due in 350 ms", true, [] { return 350; }, 350},
      {"a handler with nothing due", true, [] { return -1; }, -1},
  };
  for (const Case& c : cases) {
    int idle_runs = 0;
    kbd_idle_set(c.handler ? KbdHandler([&] { ++idle_runs; }) : KbdHandler(), c.due);
    // One empty wait and then the key, so a handler runs once even where its due time says it has
    // nothing to do: the wait ending without input is enough.
    console.idle().key('k');
    EXPECT_EQ(kbd_get(), 'k') << c.what;
    EXPECT_EQ(console.last_timeout(), c.timeout) << c.what;
    EXPECT_EQ(idle_runs, c.handler ? 1 : 0) << c.what << ": runs after the empty wait";
  }
}

TEST_F(KeyboardTest, AHandlerDueNowRunsBeforeTheWait) {
  // Keys keep coming before the due time: the handler still runs when it is
  // due, and the wait after it lasts until its next due time.
  int due = 0;
  int idle_runs = 0;
  // No empty wait is scripted, so the single run can only come from the due time of 0. The handler
  // has to move due on, since a value left at 0 would make it due again at the next wait.
  kbd_idle_set(
      [&] {
        ++idle_runs;
        due = 800;
      },
      [&] { return due; });
  console.key('k');
  EXPECT_EQ(kbd_get(), 'k');
  EXPECT_EQ(idle_runs, 1);
  EXPECT_EQ(console.last_timeout(), 800);
}

TEST_F(KeyboardTest, GetWithRunsTheHookWhileNoKeyIsWaitingAndOnMouseEvents) {
  mouse_init();
  std::vector<int> rows_seen;
  const KbdHandler hook = [&] { rows_seen.push_back(mouse_status().row); };
  console.key('a');
  EXPECT_EQ(kbd_get_with(hook), 'a');
  EXPECT_TRUE(rows_seen.empty()) << "a key waiting: no hook";
  // The first look at the console already takes the press, so the hook first sees row 3. It runs
  // again after the drag (row 4) and after the empty wait (still row 4), and then 'b' ends the
  // read: 3, 4, 4.
  console.mouse(MouseAction::Press, MouseButton::Left, 3, 3)
      .mouse(MouseAction::Drag, MouseButton::Left, 4, 3)
      .idle()
      .key('b');
  EXPECT_EQ(kbd_get_with(hook), 'b');
  EXPECT_EQ(rows_seen, (std::vector<int>{3, 4, 4}));
  // A hook that pushes a key ends the wait with it.
  EXPECT_EQ(kbd_get_with([] { kbd_push('p'); }), 'p');
}

TEST_F(KeyboardTest, IdleHandlerDoesNotRunWhenAKeyIsThere) {
  int idle_runs = 0;
  kbd_idle_set([&] { ++idle_runs; });
  console.key('k');
  // One key is pushed and one is waiting at the console, so neither read has a wait that ends
  // without input, which is what a handler without a due time needs in order to run.
  kbd_push('p');
  EXPECT_EQ(kbd_get(), 'p');
  EXPECT_EQ(kbd_get(), 'k');
  EXPECT_EQ(idle_runs, 0);
}

TEST_F(KeyboardTest, MouseReleasesGiveMinusTwoAndMinusOne) {
  mouse_init();
  console.mouse(MouseAction::Press, MouseButton::Left, 7, 30)
      .mouse(MouseAction::Drag, MouseButton::Left, 8, 31)
      .mouse(MouseAction::Release, MouseButton::Left, 9, 32)
      .mouse(MouseAction::Press, MouseButton::Right, 1, 2)
      .mouse(MouseAction::Release, MouseButton::Right, 1, 2);
  // The press and the drag only update the mouse state; the left release is the first event to
  // give a code. The position is then still 9, 32, so the right button's events have not been
  // applied yet.
  EXPECT_EQ(kbd_get(), kKeyMouseLeft);
  MouseStatus at = mouse_status();
  EXPECT_EQ(at.row, 9);
  EXPECT_EQ(at.col, 32);
  EXPECT_FALSE(at.left_down);
  EXPECT_EQ(kbd_get(), kKeyMouseRight);
  int row = 0, col = 0;
  // Asking for the releases also resets the count, so the second call gives 0. The position is
  // that of the left release, although the right button has since been released at row 1. Null
  // pointers are accepted when the position is not wanted.
  EXPECT_EQ(mouse_releases(kMouseButtonLeft, &row, &col), 1);
  EXPECT_EQ(row, 9);
  EXPECT_EQ(mouse_releases(kMouseButtonLeft, nullptr, nullptr), 0);
  EXPECT_EQ(mouse_releases(kMouseButtonRight, nullptr, nullptr), 1);
}

TEST_F(KeyboardTest, MousePointerCountsHidesAndClearForgetsReleases) {
  mouse_init();
  EXPECT_FALSE(mouse_visible());
  mouse_show();
  mouse_show();  // does not go past shown
  EXPECT_TRUE(mouse_visible());
  // Hides add up while shows stop at shown: after two hides one show is not enough, and the second
  // brings the pointer back.
  mouse_hide();
  mouse_hide();
  mouse_show();
  EXPECT_FALSE(mouse_visible());
  mouse_show();
  EXPECT_TRUE(mouse_visible());
  console.mouse(MouseAction::Press, MouseButton::Left, 4, 4).click(5, 5).key('k');
  EXPECT_EQ(kbd_get(), kKeyMouseLeft);
  mouse_clear();
  EXPECT_EQ(mouse_releases(kMouseButtonLeft, nullptr, nullptr), 0);
  EXPECT_FALSE(mouse_status().left_down);
}

TEST_F(KeyboardTest, MouseIsIgnoredWithKeysOnlySupport) {
  mouse_init();
  mouse_support(kMouseKeysOnly);
  console.click(3, 3).key('z');
  EXPECT_EQ(kbd_get(), 'z');
  EXPECT_EQ(mouse_releases(kMouseButtonLeft, nullptr, nullptr), 0);
}

TEST_F(KeyboardTest, NoMouseMeansKeysOnly) {
  // Comes before mouse_init, which finds no mouse, returns 0 and leaves the level at keys only.
  console.set_mouse(false);
  EXPECT_EQ(mouse_init(), 0);
  EXPECT_EQ(mouse_support_level(), kMouseKeysOnly);
}

TEST_F(KeyboardTest, ReadyLooksWithoutTakingTheKey) {
  EXPECT_EQ(kbd_ready(), 0);
  console.key('r');
  EXPECT_EQ(kbd_ready(), 1);
  EXPECT_EQ(kbd_get(), 'r');
}

TEST_F(KeyboardTest, PollingLoopsShowTheScreenAndSeeTheKey) {
  // Each look uses up one of the 20 empty steps, so the loop counts 20 before the next look finds
  // the key. Every one of those looks also has to show the screen.
  console.idle(20).key('k');
  int looks = 0;
  while (!kbd_ready()) ++looks;
  EXPECT_EQ(looks, 20);
  EXPECT_GE(console.presents(), 20);
  EXPECT_EQ(kbd_get(), 'k');
}

TEST_F(KeyboardTest, BreakAndTerminateRunTheirHandlersWhileWaiting) {
  int breaks = 0, terminates = 0;
  kbd_break_handler_set([&] { ++breaks; });
  kbd_terminate_handler_set([&] { ++terminates; });
  // Both signals are raised before the read starts. Their handlers return, so kbd_get goes on
  // waiting, and the two empty waits give it further chances to look at the flags before the key
  // arrives.
  platform::signal_simulate_break();
  platform::signal_simulate_terminate();
  console.idle(2).key('k');
  EXPECT_EQ(kbd_get(), 'k');
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(terminates, 1);  // once, although the flag stays set
}

TEST_F(KeyboardTest, EscSettingIsKept) {
  EXPECT_EQ(kbd_esc_is_allowed(), 1);
  EXPECT_EQ(kbd_esc_allowed(0), 1);
  EXPECT_EQ(kbd_esc_is_allowed(), 0);
}

TEST(KeyboardDefaultTest, BreakAndTerminationAskMainToEndTheProgramByDefault) {
  platform::ScriptedConsole console;
  platform::attach_console(console);
  const struct {
    void (*signal)();
    KbdEndRequest::Why why;
  } cases[] = {{platform::signal_simulate_break, KbdEndRequest::Why::kBreak},
               {platform::signal_simulate_terminate, KbdEndRequest::Why::kTerminate}};
  for (const auto& c : cases) {
    // The keyboard state and the signal flags are cleared for each case, so the request answered
    // in one does not carry over into the next.
    platform::app_state_reset();
    platform::signal_reset_for_tests();
    console.idle(5).key(platform::keys::typed('a'));
    c.signal();
    // Stays empty when nothing is thrown, and the comparison below then fails instead of passing
    // on a default value.
    std::optional<KbdEndRequest::Why> asked;
    try {
      kbd_get();
    } catch (const KbdEndRequest& request) {
      asked = request.why;
    }
    EXPECT_EQ(asked, c.why);
    // While the request goes up, another signal is not answered again and
    // the keys still come.
    platform::signal_simulate_break();
    EXPECT_EQ(kbd_get(), platform::keys::typed('a'));
  }
  platform::app_state_reset();
  platform::signal_reset_for_tests();
  platform::detach_console();
}

}  // namespace
