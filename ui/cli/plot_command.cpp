// The console's graph: --plot writes the formula's graph as SVG or PNG, --table prints a value
// table; both over the calculator core's graph sampler.
#include "ui/cli/plot_command.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/numtext/decimal_text.h"
#include "engine/platform/decimal_separator.h"
#include "ui/cli/console_calculator.h"
#include "ui/cli/help_text.h"
#include "ui/core/atomic_file.h"
#include "ui/core/calculator.h"
#include "ui/core/graph_scene.h"
#include "ui/core/graph_source.h"
#include "ui/core/graph_svg.h"
#include "ui/core/number_edit.h"
#include "ui/gui/graph_png_writer.h"

namespace kalmor {

namespace {

constexpr double MaxTableRows = 1e6;

// A number in the system's format or with "." as decimal point.
std::optional<Extended> Number(std::string_view text) {
    if (std::optional<Extended> value = TextToExtended(text, DecimalSeparator()))
        return value;
    return TextToExtended(text, '.');
}

// "A:B" (or "A:B:C" with three) as numbers.
bool Numbers(std::string_view text, std::size_t count, Extended* values) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t colon = i + 1 < count ? text.find(':') : text.size();
        if (colon == std::string_view::npos)
            return false;
        const std::optional<Extended> value = Number(text.substr(0, colon));
        if (!value)
            return false;
        values[i] = *value;
        text.remove_prefix(std::min(text.size(), colon + 1));
    }
    return true;
}

int Usage(std::FILE* err, const std::string& option, const char* reason) {
    std::fprintf(err, CliPlotUsageFormat, CliProgramName.data(), option.c_str(), reason,
                 CliProgramName.data());
    return CliUsageError;
}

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
        std::string directory(exe, static_cast<std::size_t>(length));
        directory.resize(directory.rfind('/') + 1);
        places.push_back(directory + GraphPngModuleName);
#ifdef KALMOR_LIBDIR
        // Installed: in the library directory beside the program's.
        places.push_back(directory + KALMOR_LIBDIR + "/" + GraphPngModuleName);
#endif
    }
    for (const std::string& place : places) {
        if (void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL))
            if (void* entry = dlsym(module, GraphPngEntryName))
                return reinterpret_cast<GraphPngWriter>(entry);
    }
    error = CliPngMissing;
    return nullptr;
}

int WriteTable(GraphFunction& function, const PlotRequest& request, std::FILE* out,
               std::FILE* err) {
    const Extended from = *request.TableFrom, to = *request.TableTo, step = *request.TableStep;
    const Extended rows = std::floor((to - from) / step * (1 + 1e-15L)) + 1;
    if (!(step > 0) || !(from <= to) || !(rows <= MaxTableRows))
        return Usage(err, "--table", CliTableRangeReason);
    const long count = static_cast<long>(rows);
    for (long k = 0; k < count; ++k) {
        const Extended x = k + 1 == count && std::fabs(from + k * step - to) <= step * 1e-9L
                               ? to
                               : from + static_cast<Extended>(k) * step;
        const std::optional<Extended> y = function.ValueAt(x);
        const std::string line =
            DisplayForm(x) + "\t" + (y ? DisplayForm(*y) : function.ErrorAt(x)) + "\n";
        std::fwrite(line.data(), 1, line.size(), out);
    }
    return CliAllResults;
}

} // namespace

std::optional<int> TakePlotOptions(const std::vector<std::string>& words,
                                   std::vector<std::string>& formulaWords,
                                   std::optional<PlotRequest>& request, std::FILE* err) {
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
            return Usage(err, word, CliValueMissingReason);
        const std::string& value = words[++i];
        any = true;
        Extended v[3];
        if (word == "--plot") {
            if (value.empty())
                return Usage(err, word, CliValueMissingReason);
            r.File = value;
        } else if (word == "--range" || word == "--yrange") {
            if (!Numbers(value, 2, v) || !(v[0] < v[1]))
                return Usage(err, word, CliRangeReason);
            (word == "--range" ? r.XMin : r.YMin) = v[0];
            (word == "--range" ? r.XMax : r.YMax) = v[1];
        } else if (word == "--size") {
            int w = 0, h = 0;
            char rest = 0;
            if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 16 || h < 16 ||
                w > 16384 || h > 16384)
                return Usage(err, word, CliSizeReason);
            r.Width = w;
            r.Height = h;
        } else {
            if (!Numbers(value, 3, v))
                return Usage(err, word, CliTableRangeReason);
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
    if (calculator.InputEmpty())
        return Usage(err, request.File.empty() ? "--table" : "--plot", CliFormulaMissingReason);
    GraphSource source = GraphSourceOf(calculator);
    if (!source.Error.empty() || source.Functions.empty()) {
        std::fprintf(err, "%s\n", source.Error.c_str());
        return CliSomeError;
    }
    if (request.TableStep) {
        const int status = WriteTable(*source.Functions.front(), request, out, err);
        if (status != CliAllResults || request.File.empty())
            return status;
    }
    GraphViewport view{request.XMin.value_or(-10.0L),
                       request.XMax.value_or(10.0L),
                       -10,
                       10,
                       request.Width,
                       request.Height};
    std::vector<GraphPlot> plots;
    for (std::size_t i = 0; i < source.Functions.size(); ++i)
        plots.push_back({source.Functions[i].get(), source.Labels[i]});
    if (request.YMin) {
        view.YMin = *request.YMin;
        view.YMax = *request.YMax;
    } else if (!CheckGraphView(view)) {
        const auto [lo, hi] = AutoYRangeOfPlots(plots, view.XMin, view.XMax, view.Width);
        view.YMin = lo;
        view.YMax = hi;
    }
    GraphScene scene = MakeGraphScene(plots, view);
    if (scene.Message.empty())
        scene.Intersections = IntersectionPoints(calculator, source, view.XMin, view.XMax);
    if (!scene.Message.empty()) {
        std::fprintf(err, "%s\n", scene.Message.c_str());
        return CliSomeError;
    }
    std::string error;
    if (EndsWith(request.File, ".png")) {
        if (const GraphPngWriter write = LoadPngWriter(error);
            write != nullptr && write(scene, request.File.c_str(), error))
            return CliAllResults;
    } else if (const std::optional<std::string> failure =
                   WriteFileAtomically(request.File, GraphSvgText(scene))) {
        error = *failure;
    } else {
        return CliAllResults;
    }
    std::fprintf(err, "%s: %s: %s\n", CliProgramName.data(), request.File.c_str(), error.c_str());
    return CliSomeError;
}

} // namespace kalmor
