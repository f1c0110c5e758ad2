// What a graph picture shows: the view, its axes with round ticks, and the curves with their
// breaks, holes and marked points, in pixels; drawn alike by the window and the SVG writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/number_format.h"
#include "ui/core/curves/graph_sampler.h"

namespace kalmor {

struct GraphTick {
    double Pixel;
    std::string Label; // the value in the scene's number format
};

struct GraphAxes {
    std::vector<GraphTick> XTicks;
    std::vector<GraphTick> YTicks;
    std::optional<double> OriginX; // pixel column of x = 0, when in view
    std::optional<double> OriginY; // pixel row of y = 0, when in view
};

// Round tick values (1, 2 or 5 times a power of ten) about every 90 pixels across and 60
// pixels down, labelled in format.
GraphAxes LayoutGraphAxes(const GraphViewport& view, NumberFormat format);

// Whether the label of a y tick is drawn: not where it would be cut at the top or meet the x
// labels at the bottom.
inline bool GraphYLabelShown(const GraphTick& tick, const GraphViewport& view) {
    return tick.Pixel > 14 && tick.Pixel < view.Height - 20;
}

// The colours of the curves, in order (0xRRGGBB).
inline constexpr std::uint32_t GraphCurveColors[] = {0x1f5fbf, 0xc8372d, 0x2e8b57};
inline constexpr std::uint32_t GraphGridColor = 0xe4e4e4;
inline constexpr std::uint32_t GraphAxisColor = 0x606060;
inline constexpr std::uint32_t GraphHighlightColor = 0xff9900;
inline constexpr double GraphLineWidth = 2.0;

struct GraphSeries {
    std::string Label;
    std::uint32_t Color;
    GraphCurve Curve;
};

// A point in data units.
struct GraphDataPoint {
    Extended X = 0.0L;
    Extended Y = 0.0L;
};

// The data-kind of an intersection's mark.
inline constexpr std::string_view GraphIntersectionName = "Schnittpunkt";
inline constexpr std::uint32_t GraphIntersectionColor = 0xe08000;

struct GraphScene {
    GraphViewport View;
    GraphAxes Axes;
    std::vector<GraphSeries> Series;
    // Marked points given from outside (a curve analysis), drawn on top; Highlight is the
    // index of the one drawn larger, or -1.
    std::vector<GraphMark> ExtraMarks;
    int Highlight = -1;
    // Where the curves of several formulas meet, drawn on top as marks "Schnittpunkt".
    std::vector<GraphDataPoint> Intersections;
    std::string Message; // why nothing is drawn (a refused view), else empty
};

// A note at the lower left of the picture: the marked points left out (Count of them), or the
// view reaching the spacing of the numbers (Count 0).
struct GraphNote {
    std::size_t Count;
    std::string Text;
    double Y; // pixel row of the text's base line
};

// The notes of scene, one above the other from the lower left. Inline: the picture writer
// loaded by the console has it from here.
inline std::vector<GraphNote> GraphSceneNotes(const GraphScene& scene) {
    std::vector<GraphNote> notes;
    std::size_t leftOut = 0;
    bool coarse = false;
    for (const GraphSeries& series : scene.Series) {
        leftOut += series.Curve.MarksLeftOut;
        coarse = coarse || series.Curve.Coarse;
    }
    const double bottom = scene.View.Height - 24.0;
    if (leftOut > 0)
        notes.push_back({leftOut, GraphMarksLeftOutText(leftOut), bottom});
    if (coarse)
        notes.push_back({0, std::string(GraphCoarseText), bottom - 16.0 * notes.size()});
    return notes;
}

// The text of value for data attributes and read-outs: the canonical number text ("." as
// decimal point).
std::string GraphNumberText(Extended value);

} // namespace kalmor

namespace kalmor {

// One curve to draw: its function and its legend text.
struct GraphPlot {
    GraphFunction* Function;
    std::string Label;
};

// A y interval for a first view that shows every plot (AutoYRange of each, joined).
std::pair<Extended, Extended> AutoYRangeOfPlots(const std::vector<GraphPlot>& plots, Extended xMin,
                                                Extended xMax, int width);

// The scene of plots over view: each sampled (with its marked points when marks is set) in
// the colours in order, the axes labelled in format; a refused view leaves the curves out and
// says why in Message.
GraphScene MakeGraphScene(const std::vector<GraphPlot>& plots, const GraphViewport& view,
                          NumberFormat format, bool marks = true);

} // namespace kalmor
