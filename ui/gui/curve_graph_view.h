// The sketch beside the curve analysis: the curve, the points of the report, the selected
// one highlighted.
#pragma once

#include <optional>
#include <vector>

#include <QWidget>

namespace kalmor {

class TCurveGraphView : public QWidget {
    Q_OBJECT
  public:
    struct Point {
        double X = 0.0;
        std::optional<double> Y; // a pole or a jump: a vertical line at X
    };
    struct Sample {
        double X = 0.0;
        std::optional<double> Y;
    };

    explicit TCurveGraphView(QWidget* parent = nullptr);
    void SetCurve(std::vector<Sample> samples);
    void SetPoints(std::vector<Point> points);
    // The point to highlight, or -1.
    void SetHighlight(int index);
    int Highlight() const { return Highlight_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<Sample> Samples_;
    std::vector<Point> Points_;
    int Highlight_ = -1;
};

} // namespace kalmor
