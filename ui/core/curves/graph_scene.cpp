// What a graph picture shows: the view, its axes with round ticks, and the curves with their
// breaks, holes and marked points, in pixels; drawn alike by the window and the SVG writer.
#include "ui/core/curves/graph_scene.h"

#include <algorithm>
#include <cmath>

#include "engine/numtext/number_text.h"
#include "ui/core/input/number_edit.h"

namespace kalmor {

namespace {

// Turns plots and a view into a scene ready to draw. MakeGraphScene checks the view first, and
// only an accepted view goes on to the axis layout and the sampling of each plot. Tick spacing
// follows from the pixel size, while tick positions come from the view's own pixel conversion,
// which keeps grid and curves aligned. The plots' functions are borrowed through pointers that are
// dereferenced unchecked, so they must be set and outlive the call.
Extended RoundStep(Extended span, int pixels, int spacing) {
    // At least one interval is assumed, so a picture smaller than spacing does not divide by zero.
    // A span of 20 on 640 pixels at spacing 90 gives 20 / 7, about 2.86, and the step becomes 5.
    const Extended raw = span / std::max(1, pixels / spacing);
    const Extended power = std::pow(10.0L, std::floor(std::log10(raw)));
    for (const Extended factor : {1.0L, 2.0L, 5.0L})
        if (factor * power >= raw)
            return factor * power;
    return 10 * power;
}

std::vector<GraphTick> Ticks(Extended lo, Extended hi, int pixels, int spacing, NumberFormat format,
                             const auto& toPixel) {
    std::vector<GraphTick> ticks;
    const Extended step = RoundStep(hi - lo, pixels, spacing);
    // Written as a negation so that NaN is refused too; an empty span yields step 0 and ends here
    // without ticks.
    if (!(step > 0) || !std::isfinite(step))
        return ticks;
    for (Extended k = std::ceil(lo / step); k * step <= hi && ticks.size() < 200; k += 1) {
        // The ceil above can give a negative zero, which is replaced by a plain 0.
        const Extended value = k == 0 ? 0.0L : k * step;
        ticks.push_back({toPixel(value), DisplayForm(value, format)});
        // Once k is too large for adding 1 to change it, the loop would repeat the same tick.
        if (k + 1 == k)
            break;
    }
    return ticks;
}

} // namespace

GraphAxes LayoutGraphAxes(const GraphViewport& view, NumberFormat format) {
    GraphAxes axes;
    axes.XTicks = Ticks(view.XMin, view.XMax, view.Width, 90, format,
                        [&](Extended x) { return view.PixelX(x); });
    axes.YTicks = Ticks(view.YMin, view.YMax, view.Height, 60, format,
                        [&](Extended y) { return view.PixelY(y); });
    if (view.XMin <= 0 && view.XMax >= 0)
        axes.OriginX = view.PixelX(0);
    if (view.YMin <= 0 && view.YMax >= 0)
        axes.OriginY = view.PixelY(0);
    return axes;
}

std::string GraphNumberText(Extended value) { return ExtendedToStr(value); }

} // namespace kalmor

namespace kalmor {

std::pair<Extended, Extended> AutoYRangeOfPlots(const std::vector<GraphPlot>& plots, Extended xMin,
                                                Extended xMax, int width) {
    std::pair<Extended, Extended> range{-10.0L, 10.0L};
    for (std::size_t i = 0; i < plots.size(); ++i) {
        const auto [lo, hi] = AutoYRange(*plots[i].Function, xMin, xMax, width);
        // The first plot replaces the default instead of joining it, otherwise no range could be
        // narrower than [-10, 10].
        range = i == 0 ? std::pair{lo, hi}
                       : std::pair{std::min(range.first, lo), std::max(range.second, hi)};
    }
    return range;
}

GraphScene MakeGraphScene(const std::vector<GraphPlot>& plots, const GraphViewport& view,
                          NumberFormat format, bool marks) {
    GraphScene scene;
    scene.View = view;
    if (std::optional<std::string> message = CheckGraphView(view)) {
        scene.Message = std::move(*message);
        return scene;
    }
    scene.Axes = LayoutGraphAxes(view, format);
    constexpr std::size_t colors = sizeof GraphCurveColors / sizeof GraphCurveColors[0];
    for (std::size_t i = 0; i < plots.size(); ++i)
        scene.Series.push_back({plots[i].Label, GraphCurveColors[i % colors],
                                SampleGraph(*plots[i].Function, view, marks)});
    return scene;
}

} // namespace kalmor
