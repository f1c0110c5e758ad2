// The graph sampler: the curve of a formula over a view as pieces drawn without lifting the pen,
// with the gaps where it is undefined, its poles and jumps, removable holes and marked points.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "curve/special_places.h"
#include "engine/platform/extended.h"
#include "ui/core/common/core_messages.h"
#include "ui/core/curves/graph_function.h"

namespace kalmor {

// The part of the plane shown, in data units, on Width x Height pixels.
struct GraphViewport {
    Extended XMin = -10.0L;
    Extended XMax = 10.0L;
    Extended YMin = -10.0L;
    Extended YMax = 10.0L;
    int Width = 640;
    int Height = 480;

    // Pixel coordinates: x from the left edge, y from the top edge.
    double PixelX(Extended x) const {
        return static_cast<double>((x - XMin) / (XMax - XMin) * Width);
    }
    double PixelY(Extended y) const {
        return static_cast<double>((YMax - y) / (YMax - YMin) * Height);
    }
    Extended DataX(double pixelX) const {
        return XMin + (XMax - XMin) * (static_cast<Extended>(pixelX) / Width);
    }
    Extended DataY(double pixelY) const {
        return YMax - (YMax - YMin) * (static_cast<Extended>(pixelY) / Height);
    }
};

// Why a view cannot be shown (range too small or too large, a size out of bounds), or nothing.
std::optional<std::string> CheckGraphView(const GraphViewport& view);

struct GraphPoint {
    double X; // pixels
    double Y;
};

// A polyline in pixels, drawn without lifting the pen. Points outside the view are moved onto
// a line just outside it, so the visible part is exact and the rest never drawn.
struct GraphPiece {
    std::vector<GraphPoint> Points;
};

// The pixel column [Column, Column + 1) filled from Top to Bottom (pixels).
struct GraphBand {
    int Column;
    double Top;
    double Bottom;
};

enum class GraphBreakKind : std::uint8_t { Pole, Jump };
struct GraphBreak {
    Extended X;
    GraphBreakKind Kind;
};

// A single x where the formula fails while both sides agree on Y.
struct GraphHole {
    Extended X;
    Extended Y;
};

// An interval where the formula gives an error.
struct GraphGap {
    Extended XMin;
    Extended XMax;
};

// Hole: a removable gap at its limit, only among the marks of a curve analysis.
enum class GraphMarkKind : std::uint8_t { Root, DoubleRoot, Maximum, Minimum, Inflection, Hole };
struct GraphMark {
    GraphMarkKind Kind;
    Extended X;
    Extended Y;
};

struct GraphCurve {
    std::vector<GraphPiece> Pieces;
    std::vector<GraphGap> Gaps;
    std::vector<GraphBreak> Breaks;
    std::vector<GraphHole> Holes;
    std::vector<GraphMark> Marks;
    // Marked points found but not shown: too many, too close, or beside a band.
    std::size_t MarksLeftOut = 0;
    // Pixel columns drawn as the band from the least to the largest value (oscillation faster
    // than the pixels); the curve's pieces end beside them.
    std::vector<GraphBand> Bands;
    // The curve steps by more than a pixel between neighbouring representable x in places:
    // the view reaches the spacing of the numbers, and what lies between them is not shown.
    bool Coarse = false;
    // Why nothing was sampled (the view refused), else empty.
    std::string Error;
};

// The note on a curve that reaches the spacing of the numbers.
inline constexpr std::string_view GraphCoarseText =
    "Zahlenabstand erreicht: Zwischen benachbarten x-Werten springt die Kurve";

// The curve of function over view; marks: also the marked points within the view.
GraphCurve SampleGraph(GraphFunction& function, const GraphViewport& view, bool marks = true);

// A y interval for a first view of function over [xMin, xMax]: every value except those
// leading into a pole, with a margin; [-1, 1] around a constant; [-10, 10] without values.
std::pair<Extended, Extended> AutoYRange(GraphFunction& function, Extended xMin, Extended xMax,
                                         int width);

// The marked points of function within view, found from the samples of the curve: roots
// (told apart from double roots, where the curve touches the axis), extrema and inflection
// points, each refined to a few ulp by Newton's method on the formula and its derivatives.
struct GraphSamples {
    std::vector<Extended> X;
    std::vector<Extended> Y;
    std::vector<std::uint8_t> Defined;
    // Joined[i]: the curve runs from sample i to sample i + 1 without a break, a gap or a band.
    std::vector<std::uint8_t> Joined;
    // The edges of the domain found between the samples.
    std::vector<DomainEdgePoint> Edges;
};
// Where more points are found than fit (more than 32 of a kind, or closer than a pixel), those
// nearest the view's centre are marked and the others counted in leftOut when given.
std::vector<GraphMark> FindGraphMarks(GraphFunction& function, const GraphViewport& view,
                                      const GraphSamples& samples, std::size_t* leftOut = nullptr);

// The note on marked points left out: "12 Punkte nicht markiert" ("1 Punkt ...").
// Inline: the picture writer loaded by the console has it from here.
inline std::string GraphMarksLeftOutText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " Punkt" : " Punkte") + " nicht markiert";
}

// The German name of a mark's kind ("Nullstelle", "Hochpunkt", ...).
std::string_view GraphMarkName(GraphMarkKind kind);

} // namespace kalmor
