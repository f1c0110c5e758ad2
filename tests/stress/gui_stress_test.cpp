// The real window under a seeded stream of ten thousand random keys and clicks. The seed is
// printed; KALMOR_GUI_STRESS_SEED=<seed> replays a run.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/tree/node_count.h"
#include "tests/gui/gui_test_support.h"
#include "ui/core/session/calculator.h"
#include "ui/gui/main_form.h"

namespace kalmor {
namespace {

// Sends random keys and clicks to one real main window, then checks that it still calculates. Each
// choice is drawn from one seeded generator and sent through QTest, followed by a turn of the
// event loop, so every event starts from the state the last one left. A watchdog and a timer close
// dialogs and popup menus that would otherwise hold up the run. The node count is taken before the
// window exists and compared after its scope ends, so the window must be destroyed in between.
constexpr int EventCount = 10000;

std::uint32_t StressSeed() {
    // Text that does not begin with a number gives seed 0, and the seed printed by the test shows
    // which one was used.
    if (const char* given = std::getenv("KALMOR_GUI_STRESS_SEED"))
        return static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10));
    return std::random_device()();
}

// The widgets a user can click: visible, enabled buttons, edits and spin boxes.
std::vector<QWidget*> Clickable(QWidget* root) {
    std::vector<QWidget*> widgets;
    // isVisible is also false for a child of a hidden parent, so widgets on a hidden panel drop
    // out here.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const bool kind = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                          qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w);
        if (kind && w->isVisible() && w->isEnabled())
            widgets.push_back(w);
    }
    return widgets;
}

TEST(GuiStress, TenThousandRandomKeysAndClicksLeaveAWorkingWindow) {
    const std::uint32_t seed = StressSeed();
    std::printf("window stress seed %u (KALMOR_GUI_STRESS_SEED=%u replays it)\n", seed, seed);
    // Flushed at once, so that the seed is already out if a later event crashes the process.
    std::fflush(stdout);
    std::mt19937 random(seed);
    // Gives 0 to n - 1; n must not be 0, because the remainder would be undefined. One more or one
    // fewer call shifts every later choice of the same seed.
    const auto pick = [&random](std::size_t n) {
        return static_cast<std::size_t>(random() % static_cast<std::uint32_t>(n));
    };

    QFile::remove(QStringLiteral("kalmor.ini"));
    const int nodes = NodeCount();
    TModalWatchdog watchdog; // closes every dialog and message box that opens
    // Popup menus stay open until something closes them; close them as a user would.
    QTimer popupCloser;
    // The timer also fires inside the nested event loop of a menu opened with exec, where the
    // test's own loop is stuck until the menu closes.
    QObject::connect(&popupCloser, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    popupCloser.start(30);
    {
        auto form = std::make_unique<TMainForm>(std::vector<std::string>{}, NumberFormat{','});
        form->show();
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();

        const std::vector<QString> texts = {"x",   "y",    "1", "2",      "0",    "9",    ".",
                                            ",",   "+",    "-", "*",      "/",    "^",    "!",
                                            "(",   ")",    "e", "E",      " ",    "sin(", "Sqrt(",
                                            "Ln(", "Rnd(", "=", "1e4000", "170!", "x^x^x"};
        const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
            {Qt::Key_Return, Qt::NoModifier},    {Qt::Key_Enter, Qt::NoModifier},
            {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier},
            {Qt::Key_Left, Qt::NoModifier},      {Qt::Key_Right, Qt::NoModifier},
            {Qt::Key_Up, Qt::NoModifier},        {Qt::Key_Down, Qt::NoModifier},
            {Qt::Key_Home, Qt::ShiftModifier},   {Qt::Key_End, Qt::NoModifier},
            {Qt::Key_Tab, Qt::NoModifier},       {Qt::Key_A, Qt::ControlModifier},
            {Qt::Key_F, Qt::ControlModifier},    {Qt::Key_Down, Qt::AltModifier},
            {Qt::Key_V, Qt::ControlModifier},    {Qt::Key_Z, Qt::ControlModifier},
            {Qt::Key_Escape, Qt::NoModifier},    {Qt::Key_PageUp, Qt::NoModifier}};

        QWidget* input = form->findChild<QWidget*>(QStringLiteral("InputMemo"));
        ASSERT_NE(input, nullptr);
        for (int i = 0; i < EventCount; ++i) {
            // Mostly the input box, as a user types; otherwise whatever has the focus.
            QWidget* focus = QApplication::focusWidget();
            // The draw is made only when a visible widget has the focus; then three events in four
            // still go to the input box.
            if (focus == nullptr || !focus->isVisible() || pick(4) != 0)
                focus = input;
            // Of the ten values, 0 to 3 type a text, 4 to 6 press a key, 7 and 8 click a widget,
            // and 9 right-clicks the form.
            const std::size_t kind = pick(10);
            if (kind < 4) {
                QTest::keyClicks(focus, texts[pick(texts.size())]);
            } else if (kind < 7) {
                const auto& [key, modifiers] = keys[pick(keys.size())];
                QTest::keyClick(focus, key, modifiers);
            } else if (kind < 9) {
                // Collected anew for each click, because an earlier event may have hidden,
                // disabled or deleted a widget.
                const std::vector<QWidget*> widgets = Clickable(form.get());
                if (!widgets.empty()) {
                    QWidget* w = widgets[pick(widgets.size())];
                    // The point lies inside the widget, from 0 to width - 1 and height - 1; the
                    // minimum of 1 keeps pick from dividing by zero.
                    const QPoint at(
                        static_cast<int>(pick(static_cast<std::size_t>(std::max(1, w->width())))),
                        static_cast<int>(pick(static_cast<std::size_t>(std::max(1, w->height())))));
                    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
                }
            } else {
                QTest::mouseClick(form.get(), Qt::RightButton, Qt::NoModifier,
                                  QPoint(static_cast<int>(pick(100)), static_cast<int>(pick(20))));
            }
            QApplication::processEvents();
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            ASSERT_TRUE(form->isVisible()) << "seed " << seed << ", event " << i;
        }

        std::printf("after %d events: %d history entries, %d message boxes closed, result \"%s\"\n",
                    EventCount, form->Core().Hist.Count(),
                    static_cast<int>(watchdog.TakeMessages().size()),
                    form->Core().ResultText.c_str());
        // Still a working calculator.
        form->Core().Mode = CalcMode::Simple;
        // The mode is set first because the random clicks may have left another one.
        form->Core().SetInputText("2*3");
        EXPECT_FALSE(form->Core().CalcButtonClick()) << "seed " << seed;
        EXPECT_EQ(form->Core().ResultText, "6") << "seed " << seed;
    }
    popupCloser.stop();
    // The form is gone by now, so a higher count means that nodes outlived it.
    EXPECT_EQ(NodeCount(), nodes) << "seed " << seed;
    watchdog.TakeMessages();
}

} // namespace
} // namespace kalmor
