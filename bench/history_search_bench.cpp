// The history search over 100 000 entries: the matches after each key, in the core and in
// the dialog (its list redrawn offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>

#include <string>
#include <vector>

#include "ui/core/input/history_search.h"
#include "ui/gui/history_search_dialog.h"

namespace {

constexpr int EntryCount = 100000;

// Formulas of everyday length, each different, with results.
struct Entries {
    std::vector<std::string> Formulas;
    std::vector<std::string> Results;
};

const Entries& History() {
    static const Entries entries = [] {
        const char* shapes[] = {"Sin(x*%d)+%d",   "sqrt(%d)*Pi-%d", "x^2-%d*x+%d",
                                "ln(%d)/exp(%d)", "(a+%d)*(b-%d)",  "arctan(%d/%d)"};
        Entries made;
        char text[64];
        for (int i = 0; i < EntryCount; ++i) {
            std::snprintf(text, sizeof text, shapes[i % 6], i, i % 97);
            made.Formulas.emplace_back(text);
            made.Results.push_back(std::to_string(i * 0.37));
        }
        return made;
    }();
    return entries;
}

const std::string Query = "sqrt(12";

// Each key of the query typed in turn, then all deleted: one iteration is one key.
void BM_CoreKey(benchmark::State& state) {
    kalmor::HistorySearch search;
    search.SetEntries(History().Formulas, History().Results);
    std::size_t typed = 0;
    std::size_t matches = 0;
    for (auto _ : state) {
        typed = typed == Query.size() ? 0 : typed + 1;
        matches += search.Find(std::string_view(Query).substr(0, typed)).size();
    }
    benchmark::DoNotOptimize(matches);
}
BENCHMARK(BM_CoreKey)->Unit(benchmark::kMillisecond);

// The first key of a search: every entry is looked at.
void BM_CoreFirstKey(benchmark::State& state) {
    kalmor::HistorySearch search;
    search.SetEntries(History().Formulas, History().Results);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        benchmark::DoNotOptimize(search.Find(flip ? "x" : "P").size());
    }
}
BENCHMARK(BM_CoreFirstKey)->Unit(benchmark::kMillisecond);

// A key in the dialog: the search, the list's model and its repaint.
void BM_DialogKey(benchmark::State& state) {
    kalmor::THistorySearchDialog dialog(History().Formulas, History().Results);
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("SearchEdit"));
    auto* list = dialog.findChild<QListView*>(QStringLiteral("MatchList"));
    QApplication::processEvents();
    std::size_t typed = 0;
    for (auto _ : state) {
        typed = typed == Query.size() ? 0 : typed + 1;
        edit->setText(QString::fromStdString(Query.substr(0, typed)));
        list->viewport()->repaint();
    }
}
BENCHMARK(BM_DialogKey)->Unit(benchmark::kMillisecond);

} // namespace
