// The console's graph: --plot writes the formula's graph as SVG or PNG, --table prints a value
// table; both over the calculator core's graph sampler.
#include "ui/cli/plot_command.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "ui/cli/console_calculator.h"
#include "ui/cli/console_options.h"
#include "ui/cli/help_text.h"
#include "ui/cli/interrupt.h"
#include "ui/cli/receipt_output.h"
#include "ui/core/curves/curve_intersections.h"
#include "ui/core/curves/curve_session.h"
#include "ui/core/curves/graph_scene.h"
#include "ui/core/curves/graph_source.h"
#include "ui/core/curves/graph_svg.h"
#include "ui/core/input/number_edit.h"
#include "ui/core/session/calculator.h"
#include "ui/core/session/command_text.h"
#include "ui/core/settings/atomic_file.h"
#include "ui/gui/graph_png_writer.h"

namespace kalmor {

namespace {

// Turns the graph options into a value table on the output stream, a picture in a file, or both.
// TakePlotOptions separates the formula words from a PlotRequest; RunPlot reads the formula,
// builds one GraphSource and hands its functions first to WriteTable, then to the scene that
// PictureBytes encodes. The picture follows only after a complete table. Ctrl+C is watched in the
// long steps, and the picture's file is written last, once all its bytes exist.
constexpr double MaxTableRows = 1e6;

// end must be in lower case, since only text is lowered: "Graph.PNG" matches ".png". tolower is
// undefined for negative values, hence the cast to unsigned char.
bool EndsWith(const std::string& text, std::string_view end) {
    if (text.size() < end.size())
        return false;
    for (std::size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i])
            return false;
    return true;
}

// The PNG writer module, next to the program or in the library directory.
GraphPngWriter LoadPngWriter(std::string& error) {
    std::vector<std::string> places;
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length > 0) {
        // readlink adds no terminating zero, so the string is built from the returned length.
        std::string directory(exe, static_cast<std::size_t>(length));
        // The last slash stays: /usr/bin/prog gives /usr/bin/, to which a module name can be
        // appended directly.
        directory.resize(directory.rfind('/') + 1);
        places.push_back(directory + GraphPngModuleName);
#ifdef KALMOR_LIBDIR
        // Installed: in the library directory beside the program's.
        places.push_back(directory + KALMOR_LIBDIR + "/" + GraphPngModuleName);
#endif
    }
    for (const std::string& place : places) {
        // RTLD_NOW resolves the module's functions while loading, so one that cannot be linked
        // fails here and the next place is tried. The module used is left open because the
        // returned pointer leads into its code.
        if (void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL))
            if (void* entry = dlsym(module, GraphPngEntryName))
                return reinterpret_cast<GraphPngWriter>(entry);
    }
    error = CliPngMissing;
    return nullptr;
}

int WriteTable(GraphFunction& function, const PlotRequest& request, NumberFormat format,
               std::FILE* out, std::FILE* err) {
    const Extended from = *request.TableFrom, to = *request.TableTo, step = *request.TableStep;
    // The factor lifts a quotient that rounding left just below a whole number, so the end of the
    // range keeps its row. 0 to 1 by 0.25 gives 4 + 1 = 5 rows; 0 to 1 by 0.3 gives 3 + 1 = 4.
    const Extended rows = std::floor((to - from) / step * (1 + 1e-15L)) + 1;
    // Written as negations because a NaN compares false and is thus refused too. The row limit
    // also keeps the conversion to long below in range. Equal ends are allowed and give one row.
    if (!(step > 0) || !(from <= to) || !(rows <= MaxTableRows))
        return OptionUsage(err, "--table", CliTableRangeReason);
    const long count = static_cast<long>(rows);
    for (long k = 0; k < count; ++k) {
        if (InterruptRequested())
            return CliInterrupted;
        // Multiplying instead of adding up steps keeps rounding errors from piling up. The last
        // row takes the end itself when it lies within a billionth of a step: 0 to 1 by 0.25 ends
        // at exactly 1, by 0.3 it stays at 0.9.
        const Extended x = k + 1 == count && std::fabs(from + k * step - to) <= step * 1e-9L
                               ? to
                               : from + static_cast<Extended>(k) * step;
        const std::optional<Extended> y = function.ValueAt(x);
        // Where the function has no value, the error text fills the second column and the table
        // goes on; the status is still success.
        const std::string line = DisplayForm(x, format) + "\t" +
                                 (y ? DisplayForm(*y, format) : function.ErrorAt(x)) + "\n";
        std::fwrite(line.data(), 1, line.size(), out);
    }
    return CliAllResults;
}

// Whether any curve of the scene has a value to draw.
bool DrawsAnything(const GraphScene& scene) {
    for (const GraphSeries& series : scene.Series)
        if (!series.Curve.Pieces.empty() || !series.Curve.Bands.empty() ||
            !series.Curve.Marks.empty())
            return true;
    return false;
}

// The picture's bytes (SVG, or PNG when the name ends so); nothing with the reason in error.
std::optional<std::string> PictureBytes(const GraphScene& scene, const std::string& file,
                                        std::string& error) {
    // Any other name gives SVG, also the /dev/stdout that TakePlotOptions puts in place of "-".
    if (!EndsWith(file, ".png"))
        return GraphSvgText(scene);
    std::string bytes;
    if (const GraphPngWriter png = LoadPngWriter(error); png != nullptr && png(scene, bytes, error))
        return bytes;
    return std::nullopt;
}

} // namespace

// An option takes the next word as its value whatever it looks like, so "--plot --size" names a
// file "--size". A repeated option replaces the earlier one. On a usage error request is
// untouched, but the two word lists may already be partly filled.
std::optional<int> TakePlotOptions(const std::vector<std::string>& words, NumberFormat format,
                                   std::vector<std::string>& formulaWords,
                                   std::optional<PlotRequest>& request,
                                   std::vector<std::string>& optionWords, std::FILE* err) {
    // Without --plot or --table the words are another command's (--analyse has a --range).
    if (std::find(words.begin(), words.end(), "--plot") == words.end() &&
        std::find(words.begin(), words.end(), "--table") == words.end()) {
        formulaWords = words;
        return std::nullopt;
    }
    PlotRequest r;
    bool any = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool known = word == "--plot" || word == "--range" || word == "--yrange" ||
                           word == "--size" || word == "--table";
        if (!known) {
            formulaWords.push_back(word);
            continue;
        }
        if (i + 1 >= words.size())
            return OptionUsage(err, word, CliValueMissingReason);
        const std::string& value = words[++i];
        any = true;
        optionWords.push_back(word);
        // The numbers with ".", so that the line reads the same under every locale.
        optionWords.push_back(word == "--plot" ? value : PortableNumberText(value, format));
        Extended v[3];
        if (word == "--plot") {
            // RunPlot reads an empty File as "no picture wanted", so an empty name must not get
            // through.
            if (value.empty())
                return OptionUsage(err, word, CliValueMissingReason);
            // "-" is standard output.
            r.File = value == "-" ? "/dev/stdout" : value;
        } else if (word == "--range" || word == "--yrange") {
            // Both ends are set together; RunPlot relies on this when it reads YMax after testing
            // only YMin.
            const std::optional<std::pair<Extended, Extended>> interval =
                ReadInterval(value, format);
            if (!interval)
                return RangeUsage(err, word, value);
            (word == "--range" ? r.XMin : r.YMin) = interval->first;
            (word == "--range" ? r.XMax : r.YMax) = interval->second;
        } else if (word == "--size") {
            int w = 0, h = 0;
            char rest = 0;
            // The final %c catches leftovers: "800x600" converts 2 items, "800x600px" 3 and "800"
            // only 1, so just the first is accepted.
            if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 16 || h < 16 ||
                w > 16384 || h > 16384)
                return OptionUsage(err, word, CliSizeReason);
            r.Width = w;
            r.Height = h;
        } else {
            if (!ReadNumbers(value, 3, v, format))
                return OptionUsage(err, word, CliTableRangeReason);
            // Set together, so that TableStep alone tells RunPlot a table is wanted. Their order
            // and sign are checked later, in WriteTable.
            r.TableFrom = v[0];
            r.TableTo = v[1];
            r.TableStep = v[2];
        }
    }
    if (any)
        request = r;
    return std::nullopt;
}

int RunPlot(Calculator& calculator, const PlotRequest& request, std::FILE* out, std::FILE* err) {
    const char* option = request.File.empty() ? "--table" : "--plot";
    if (calculator.Formula().empty())
        return OptionUsage(err, option, CliFormulaMissingReason);
    // A table of a numerical method's result is no function of x.
    const CalcMode mode = calculator.Mode;
    // Refuses the whole run, even when --plot stands beside --table.
    if (request.TableStep &&
        (mode == CalcMode::Iteration || mode == CalcMode::DiffNum || mode == CalcMode::IntgNum))
        return OptionUsage(err, "--table", CliTableModeReason);
    const std::string variable = calculator.Edits.DiffVarEdit;
    // Several formulas ("f; g") are read one by one by the graph source.
    if (SplitFormulas(calculator.Formula()).size() < 2 &&
        !ReadCommandFormula(calculator, variable, err))
        return CliSomeError;
    GraphSource source = GraphSourceOf(calculator);
    // A failed \D or \I is the mode's error, not the formula's table or graph alone.
    const std::string& problem = source.Error.empty() ? source.ModeError : source.Error;
    if (!problem.empty() || source.Functions.empty()) {
        std::fprintf(err, "%s\n", problem.c_str());
        return CliSomeError;
    }
    if (request.TableStep) {
        // With \D or \I, the table of the result.
        const int status =
            WriteTable(*source.Functions.back(), request, calculator.Format(), out, err);
        // A refused or interrupted table ends the run here, before any work on the picture.
        if (status != CliAllResults || request.File.empty())
            return status;
    }
    // The table's rows must be out before the block below, where Ctrl+C may end the program with
    // them still buffered. A picture for /dev/stdout does not pass through out either, so this
    // also keeps it behind the table.
    std::fflush(out);
    // The y range is only a starting value, replaced below by --yrange or by the automatic range.
    GraphViewport view{request.XMin.value_or(-10.0L),
                       request.XMax.value_or(10.0L),
                       -10,
                       10,
                       request.Width,
                       request.Height};
    // The plots hold bare pointers to the functions, so source must stay alive and unchanged while
    // they are in use.
    std::vector<GraphPlot> plots;
    for (std::size_t i = 0; i < source.Functions.size(); ++i)
        plots.push_back({source.Functions[i].get(), source.Labels[i]});
    std::string error;
    std::optional<std::string> bytes;
    {
        // Sampling and drawing write nothing: Ctrl+C ends them at once.
        const ExitOnInterrupt stop;
        // Tested after the guard is in place: a Ctrl+C that came earlier was only noted, and a
        // test before the guard would leave a gap between the two.
        if (InterruptRequested())
            return CliInterrupted;
        if (request.YMin) {
            view.YMin = *request.YMin;
            view.YMax = *request.YMax;
        } else if (!CheckGraphView(view)) {
            const auto [lo, hi] = AutoYRangeOfPlots(plots, view.XMin, view.XMax, view.Width);
            view.YMin = lo;
            view.YMax = hi;
        }
        GraphScene scene = MakeGraphScene(plots, view, calculator.Format());
        // Intersections are looked for only in a scene that could be made; one with a message is
        // reported just below.
        if (scene.Message.empty())
            scene.Intersections = IntersectionPoints(calculator, source, view.XMin, view.XMax);
        if (!scene.Message.empty()) {
            std::fprintf(err, "%s\n", scene.Message.c_str());
            return CliSomeError;
        }
        if (!DrawsAnything(scene)) {
            std::fprintf(err, "%s\n", std::string(MsgNowhereDefined).c_str());
            return CliSomeError;
        }
        bytes = PictureBytes(scene, request.File, error);
    }
    if (InterruptRequested())
        return CliInterrupted;
    // Without bytes, error already holds the reason from PictureBytes; a failed write puts its own
    // there, and both share the message below.
    if (bytes) {
        const std::optional<std::string> failure = WriteFileAtomically(request.File, *bytes);
        if (!failure)
            return CliAllResults;
        error = *failure;
    }
    std::fprintf(err, "%s: %s: %s\n", CliProgramName.data(), request.File.c_str(), error.c_str());
    return CliSomeError;
}

} // namespace kalmor
