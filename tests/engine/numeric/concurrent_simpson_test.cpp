// Simpson's rule over a parsed formula on 1, 2 and 4 threads: the same bits, texts, receipt
// and variable left behind; a stop request still ends it at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "engine/numeric/intg_num_function.h"
#include "engine/numeric/numeric_errors.h"
#include "engine/platform/thread_pool.h"
#include "tests/engine/numeric/parsed_formula_fixture.h"

namespace kalmor::numeric_test {
namespace {

// Restores the shared pool's threads.
class ThreadsGuard {
  public:
    // The count is read when the guard is built, so the guard has to be declared before a test's
    // first SetThreads. The destructor then puts the count back on every way out of the test.
    ThreadsGuard() : Saved_(ThreadPool::Shared().Threads()) {}
    ~ThreadsGuard() { ThreadPool::Shared().SetThreads(Saved_); }

  private:
    unsigned Saved_;
};

TEST_F(ParsedFormulaTest, SimpsonGivesTheSameBitsOnAnyNumberOfThreads) {
    struct Case {
        const char* Text;
        Extended Lower, Upper, Width;
    };
    // The widths decide how many pieces there are to share out: 1.9 / 1.9e-5 is 100000, while 1000
    // / 0.125 is 8000. x*1e4931 passes the largest extended, about 1.19e4932, once x is above
    // about 11.9, so that run meets its overflow near piece 96. exp(x) itself stays finite up to
    // about 11356.5, so near the upper bound it is the weighted sum of a piece that can overflow.
    const Case cases[] = {
        {"sin(x)*exp(0-x)", 0.05L, 1.95L, 1.9e-5L},
        {"sqrt(x*x+1)/(x+2)", -3.0L, 7.0L, 3e-5L},
        {"ln(x)", -1.0L, 1.0L, 1e-5L},    // fails far into the run
        {"1/(x-0.7)", 0.0L, 1.0L, 1e-5L}, // a division by zero in a later block
        {"x*1e4931", 0.0L, 1000.0L, 0.125L},
        {"floor(3*x)+x*x", 0.0L, 2.0L, 1.3e-5L}, // jumps: the halving's spikes
        {"exp(x)", 11000.0L, 11356.0L, 1e-3L},   // a piece overflows in a later block
    };
    ThreadsGuard guard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        struct Outcome {
            Extended Value;
            std::string Text;
            Extended X;
            std::int64_t Evaluations;
            Extended Estimate, Improved;
            bool Jump, Concentrated;
        };
        Outcome outcomes[3];
        const unsigned threads[] = {1, 2, 4};
        for (int t = 0; t < 3; ++t) {
            ThreadPool::Shared().SetThreads(threads[t]);
            SetFormula(c.Text);
            // Leaves x at 0.5 before each run, so the comparison of the variable afterwards starts
            // from the same state for every thread count.
            ErrorAt(0.5L);
            TKaMathIntgNumFunction intg(&Main);
            // Main is a member of the fixture and is used again by the next round and by TearDown,
            // so intg must not take it over.
            intg.SharedOther = true;
            intg.VarName = "x";
            intg.LowerBound = c.Lower;
            intg.UpperBound = c.Upper;
            intg.SetIntervalWidth(c.Width);
            intg.Evaluate();
            outcomes[t] = {intg.Value,
                           intg.GetErrorText(),
                           Main.GetVariable("x"),
                           static_cast<std::int64_t>(intg.Receipt.Evaluations),
                           intg.Receipt.Estimate,
                           intg.Receipt.Improved,
                           intg.Receipt.Jump,
                           intg.Receipt.Concentrated};
        }
        // The run on one thread is the reference for the other two.
        for (int t = 1; t < 3; ++t) {
            // Comparing bytes tells 0 from -0 and lets equal NaNs match, which == would not do.
            // The length is ExtendedBytes because a long double can carry padding whose content
            // means nothing.
            EXPECT_EQ(std::memcmp(&outcomes[0].Value, &outcomes[t].Value, ExtendedBytes), 0);
            EXPECT_EQ(outcomes[0].Text, outcomes[t].Text);
            EXPECT_EQ(outcomes[0].X, outcomes[t].X);
            EXPECT_EQ(outcomes[0].Evaluations, outcomes[t].Evaluations);
            EXPECT_EQ(std::memcmp(&outcomes[0].Estimate, &outcomes[t].Estimate, ExtendedBytes), 0);
            EXPECT_EQ(std::memcmp(&outcomes[0].Improved, &outcomes[t].Improved, ExtendedBytes), 0);
            EXPECT_EQ(outcomes[0].Jump, outcomes[t].Jump);
            EXPECT_EQ(outcomes[0].Concentrated, outcomes[t].Concentrated);
        }
    }
}

TEST_F(ParsedFormulaTest, ConcurrentSimpsonStopsAtOnce) {
    ThreadsGuard guard;
    ThreadPool::Shared().SetThreads(4);
    SetFormula("sin(x)*exp(x/1000)");
    ErrorAt(0.5L);
    TKaMathIntgNumFunction intg(&Main);
    intg.SharedOther = true;
    intg.VarName = "x";
    intg.UpperBound = 1000.0L;
    // From 0 to 1000 this asks for about 1e9 pieces, far more than 50 ms of work, so the run has
    // to end through the request.
    intg.SetIntervalWidth(1e-6L);
    intg.Value = 42.0L;
    const auto start = std::chrono::steady_clock::now();
    intg.Progress = [&](std::uint64_t, std::uint64_t) {
        return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(50);
    };
    intg.Evaluate();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(intg.GetErrorText(), MsgCancelled);
    // A cancelled run leaves the earlier Value in place, so 42 shows that no partial sum was
    // stored.
    EXPECT_EQ(intg.Value, 42.0L);
    // 50 ms to the request, at most 100 ms more (sanitizers slow every block down)
    EXPECT_LT(took, std::chrono::milliseconds(150));
}

} // namespace
} // namespace kalmor::numeric_test
