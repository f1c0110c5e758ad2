// The SVG text of a graph picture: the same look as the window's, with the view in data units
// on the root element and every piece, pole, hole and marked point as an element of its own.
#include "ui/core/curves/graph_svg.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace kalmor {

namespace {

// The mask drops bits above the low 24, so at most six hex digits follow the "#" and the seven
// characters plus the terminator fill the buffer exactly. For example, 0x1f gives "#00001f".
std::string Color(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xffffff));
    return text;
}

// Two decimals with "." whatever the locale: a file format never follows it.
std::string Num(double value) {
    // A fixed text longer than the buffer, as for 1e100, makes to_chars fail, and the coordinate
    // then becomes "0.00".
    char text[64];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(text, end) : std::string("0.00");
}

// A single pass over the input, so the "&" of an entity just written is not escaped again: "a<b&c"
// becomes "a&lt;b&amp;c". The apostrophe stays as it is because the attributes here are delimited
// by double quotes. UTF-8 sequences pass unchanged, since none of their bytes equals one of the
// four characters.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The shortest text that reads back as the same value, so that a place at x = 1e15 keeps
// its last bits.
std::string Data(const char* name, Extended value) {
    // Without a format, to_chars takes the shorter of fixed and scientific notation, so 1e300
    // needs only a few characters. The leading space in the result lets calls be chained directly
    // behind a tag's other attributes.
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(" ") + name + "=\"" + std::string(text, end) + "\"";
}

// The place is written twice: in data units that read back exactly, and in pixels rounded to two
// decimals for drawing. The kind is not escaped, so it must be a plain name without markup
// characters.
void Mark(std::string& svg, const GraphViewport& view, std::string_view kind, Extended x,
          Extended y, std::uint32_t color, double radius) {
    svg += "<circle class=\"mark\" data-kind=\"" + std::string(kind) + "\"" + Data("data-x", x) +
           Data("data-y", y) + " cx=\"" + Num(view.PixelX(x)) + "\" cy=\"" + Num(view.PixelY(y)) +
           "\" r=\"" + Num(radius) + "\" fill=\"" + Color(color) +
           "\" stroke=\"#ffffff\" stroke-width=\"1\"/>\n";
}

void Mark(std::string& svg, const GraphViewport& view, const GraphMark& mark, std::uint32_t color,
          double radius) {
    Mark(svg, view, GraphMarkName(mark.Kind), mark.X, mark.Y, color, radius);
}

// The grid, the axes and their tick labels.
void Axes(std::string& svg, const GraphScene& scene) {
    const GraphViewport& v = scene.View;
    const std::string w = std::to_string(v.Width), h = std::to_string(v.Height);
    // The colour and width stand on the group and are inherited by its lines. The axes come in a
    // later group so that they are painted over the grid.
    svg += "<g class=\"grid\" stroke=\"" + Color(GraphGridColor) + "\" stroke-width=\"1\">\n";
    for (const GraphTick& t : scene.Axes.XTicks)
        svg += "<line x1=\"" + Num(t.Pixel) + "\" y1=\"0\" x2=\"" + Num(t.Pixel) + "\" y2=\"" + h +
               "\"/>\n";
    for (const GraphTick& t : scene.Axes.YTicks)
        svg += "<line x1=\"0\" y1=\"" + Num(t.Pixel) + "\" x2=\"" + w + "\" y2=\"" + Num(t.Pixel) +
               "\"/>\n";
    svg += "</g>\n<g class=\"axes\" stroke=\"" + Color(GraphAxisColor) + "\" stroke-width=\"1\">\n";
    // OriginX is the pixel column of the vertical axis and OriginY the pixel row of the horizontal
    // one. Either may be absent, and then that axis has no line.
    if (scene.Axes.OriginX)
        svg += "<line x1=\"" + Num(*scene.Axes.OriginX) + "\" y1=\"0\" x2=\"" +
               Num(*scene.Axes.OriginX) + "\" y2=\"" + h + "\"/>\n";
    if (scene.Axes.OriginY)
        svg += "<line x1=\"0\" y1=\"" + Num(*scene.Axes.OriginY) + "\" x2=\"" + w + "\" y2=\"" +
               Num(*scene.Axes.OriginY) + "\"/>\n";
    svg += "</g>\n<g class=\"ticks\" fill=\"" + Color(GraphAxisColor) + "\">\n";
    for (const GraphTick& t : scene.Axes.XTicks)
        svg += "<text x=\"" + Num(t.Pixel + 3) + "\" y=\"" + Num(v.Height - 5.0) + "\">" +
               Escaped(t.Label) + "</text>\n";
    // GraphYLabelShown filters only the text; the grid line of a tick without a label has already
    // been drawn.
    for (const GraphTick& t : scene.Axes.YTicks)
        if (GraphYLabelShown(t, v))
            svg += "<text x=\"4\" y=\"" + Num(t.Pixel - 3) + "\">" + Escaped(t.Label) + "</text>\n";
    svg += "</g>\n";
}

// One curve: its poles and jumps, pieces, bands, holes and marked points.
void Series(std::string& svg, const GraphViewport& v, const GraphSeries& series,
            std::size_t number) {
    const std::string h = std::to_string(v.Height);
    const std::string color = Color(series.Color), index = std::to_string(number);
    svg += "<g class=\"series\" data-label=\"" + Escaped(series.Label) + "\">\n";
    // Later elements cover earlier ones, so the break lines come first and the curve runs over
    // them.
    for (const GraphBreak& b : series.Curve.Breaks) {
        const std::string x = Num(v.PixelX(b.X));
        const bool pole = b.Kind == GraphBreakKind::Pole;
        // A jump's line has opacity 0: it is not visible, but its place can still be read from
        // data-x.
        svg += std::string("<line class=\"") + (pole ? "pole" : "jump") + "\" data-series=\"" +
               index + "\"" + Data("data-x", b.X) + " x1=\"" + x + "\" y1=\"0\" x2=\"" + x +
               "\" y2=\"" + h + "\" stroke=\"" + color + "\" stroke-opacity=\"" +
               (pole ? "0.35" : "0") + "\" stroke-dasharray=\"4 4\"/>\n";
    }
    // A path for each piece keeps the gap between two pieces open; a common path of "L" steps
    // would bridge it. The points are already pixels and skip the view's conversion, unlike
    // breaks, holes and marks.
    for (const GraphPiece& piece : series.Curve.Pieces) {
        if (piece.Points.empty())
            continue;
        std::string d;
        for (std::size_t i = 0; i < piece.Points.size(); ++i)
            d += (i == 0 ? "M" : " L") + Num(piece.Points[i].X) + " " + Num(piece.Points[i].Y);
        // A path of a lone "M" paints nothing. The tiny horizontal step gives the round line caps
        // something to widen into a dot.
        if (piece.Points.size() == 1)
            d += " h0.01";
        svg += "<path class=\"curve\" data-series=\"" + index + "\" d=\"" + d +
               "\" fill=\"none\" stroke=\"" + color + "\" stroke-width=\"" + Num(GraphLineWidth) +
               "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
    }
    // Top and Bottom are both covered, hence the + 1: rows 10 to 12 give a height of 3, and a band
    // with equal ends is still one pixel high.
    for (const GraphBand& band : series.Curve.Bands)
        svg += "<rect class=\"band\" data-series=\"" + index + "\" x=\"" +
               std::to_string(band.Column) + "\" y=\"" + Num(band.Top) +
               "\" width=\"1\" height=\"" + Num(band.Bottom - band.Top + 1) + "\" fill=\"" + color +
               "\"/>\n";
    // Holes follow the pieces so that their white filling hides the curve underneath.
    for (const GraphHole& hole : series.Curve.Holes)
        svg += "<circle class=\"hole\" data-series=\"" + index + "\"" + Data("data-x", hole.X) +
               Data("data-y", hole.Y) + " cx=\"" + Num(v.PixelX(hole.X)) + "\" cy=\"" +
               Num(v.PixelY(hole.Y)) + "\" r=\"4\" fill=\"#ffffff\" stroke=\"" + color +
               "\" stroke-width=\"2\"/>\n";
    for (const GraphMark& mark : series.Curve.Marks)
        Mark(svg, v, mark, series.Color, 3.5);
    svg += "</g>\n";
}

// The area between the first curve and the x axis over the shaded interval.
void Area(std::string& svg, const GraphScene& scene, const std::pair<Extended, Extended>& shade) {
    const GraphViewport& v = scene.View;
    // The bounds of the shade may come in either order.
    const double left = v.PixelX(std::min(shade.first, shade.second));
    const double right = v.PixelX(std::max(shade.first, shade.second));
    // An axis outside the view is moved to one pixel beyond the picture's edge, so the area still
    // closes out of sight. With a height of 400, an axis at pixel 900 becomes 401.
    const std::string axis = Num(std::clamp(v.PixelY(0.0L), -1.0, v.Height + 1.0));
    // front() needs at least one series, which the caller checks before the call.
    for (const GraphPiece& piece : scene.Series.front().Curve.Pieces) {
        std::string d;
        double first = 0, last = 0;
        for (const GraphPoint& p : piece.Points) {
            // Points outside the interval are dropped and none is interpolated at the bounds, so
            // the area starts and ends at the piece's own points.
            if (p.X < left || p.X > right)
                continue;
            // The text d is empty only before the first point kept, so this must run before d is
            // extended.
            first = d.empty() ? p.X : first;
            last = p.X;
            d += " L" + Num(p.X) + " " + Num(std::clamp(p.Y, -1.0, v.Height + 1.0));
        }
        // A piece with no point in the interval, or with no width there, encloses no area.
        if (d.empty() || first == last)
            continue;
        // The outline starts on the axis, follows the curve, drops back to the axis and closes
        // along it.
        svg += "<path class=\"area\" d=\"M" + Num(first) + " " + axis + d + " L" + Num(last) + " " +
               axis + " Z\" fill=\"" + Color(scene.Series.front().Color) +
               "\" fill-opacity=\"0.24\" stroke=\"none\"/>\n";
    }
}

// The asymptotes, dashed.
void Guides(std::string& svg, const GraphViewport& v, const std::vector<GraphGuide>& guides) {
    for (const GraphGuide& g : guides) {
        const double x1 = 0.0;
        const double x2 = static_cast<double>(v.Width);
        // Two ends fix a straight line, so its values at the view's edges are enough: slope 2 and
        // offset 1 with XMin = -10 give -19 on the left. The ends are not clamped, because moving
        // one of them would tilt the line.
        const double y1 = v.PixelY(g.Slope * v.XMin + g.Offset);
        const double y2 = v.PixelY(g.Slope * v.XMax + g.Offset);
        svg += "<line class=\"guide\" x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" +
               Num(x2) + "\" y2=\"" + Num(y2) +
               "\" stroke=\"#b03030\" stroke-width=\"1.2\" stroke-dasharray=\"5 3\"/>\n";
    }
}

// The legend, for more than one curve.
void Legend(std::string& svg, const GraphScene& scene) {
    const GraphViewport& v = scene.View;
    svg += "<g class=\"legend\">\n";
    for (std::size_t s = 0; s < scene.Series.size(); ++s) {
        // Rows are 18 pixels apart, so the third is at 54. The columns count from the right edge:
        // at a width of 600 the line runs from 380 to 404 and the text starts at 410.
        const std::string y = Num(18.0 + 18.0 * s);
        svg += "<line x1=\"" + Num(v.Width - 220.0) + "\" y1=\"" + y + "\" x2=\"" +
               Num(v.Width - 196.0) + "\" y2=\"" + y + "\" stroke=\"" +
               Color(scene.Series[s].Color) + "\" stroke-width=\"3\"/>\n";
        svg += "<text x=\"" + Num(v.Width - 190.0) + "\" y=\"" + Num(18.0 + 18.0 * s + 4) + "\">" +
               Escaped(scene.Series[s].Label) + "</text>\n";
    }
    svg += "</g>\n";
}

} // namespace

// Every helper appends to the same string, and the order of the calls is the order of painting:
// background, axes, area, curves, guides, marks, legend, notes and message. Moving a call changes
// what covers what.
std::string GraphSvgText(const GraphScene& scene, const GraphOverlay& overlay) {
    const GraphViewport& v = scene.View;
    const std::string w = std::to_string(v.Width), h = std::to_string(v.Height);
    // The viewBox has the same size as the picture, so one unit is one pixel and the pixel values
    // of the view can be written unscaled.
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\"" +
                      Data("data-x-min", v.XMin) + Data("data-x-max", v.XMax) +
                      Data("data-y-min", v.YMin) + Data("data-y-max", v.YMax) +
                      " font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n";
    Axes(svg, scene);
    if (overlay.Shade && !scene.Series.empty())
        Area(svg, scene, *overlay.Shade);
    // The index s becomes data-series, which ties the elements of a curve together.
    for (std::size_t s = 0; s < scene.Series.size(); ++s)
        Series(svg, v, scene.Series[s], s);
    Guides(svg, v, overlay.Guides);
    // A Highlight that matches no index leaves all of these marks in the axis colour at radius 4.
    for (std::size_t i = 0; i < scene.ExtraMarks.size(); ++i)
        Mark(svg, v, scene.ExtraMarks[i],
             static_cast<int>(i) == scene.Highlight ? GraphHighlightColor : GraphAxisColor,
             static_cast<int>(i) == scene.Highlight ? 6.0 : 4.0);
    for (const GraphDataPoint& p : scene.Intersections)
        Mark(svg, v, GraphIntersectionName, p.X, p.Y, GraphIntersectionColor, 4.0);
    // One curve is enough for a legend.
    if (!scene.Series.empty())
        Legend(svg, scene);
    // A note with a count carries it as data-count; one without is tagged as coarse instead.
    for (const GraphNote& note : GraphSceneNotes(scene))
        svg += std::string("<text class=\"note\" ") +
               (note.Count > 0 ? "data-count=\"" + std::to_string(note.Count) + "\""
                               : std::string("data-kind=\"coarse\"")) +
               " x=\"10\" y=\"" + Num(note.Y) + "\" fill=\"#555555\">" + Escaped(note.Text) +
               "</text>\n";
    // Written last, so nothing covers the message.
    if (!scene.Message.empty())
        svg += "<text class=\"message\" x=\"10\" y=\"24\" fill=\"#b00000\">" +
               Escaped(scene.Message) + "</text>\n";
    svg += "</svg>\n";
    return svg;
}

} // namespace kalmor
