// A small stepper: two arrow buttons that move a position between a minimum and a maximum.
#pragma once

#include <QWidget>

class QToolButton;

namespace kalmor {

class TStepper : public QWidget {
    Q_OBJECT
  public:
    explicit TStepper(QWidget* parent = nullptr);

    int Minimum() const { return Minimum_; }
    int Maximum() const { return Maximum_; }
    int Position() const { return Position_; }
    void SetMaximum(int maximum);
    // Moves to position, kept within the limits; emits Clicked when it changed.
    void SetPosition(int position);

  signals:
    void Clicked(int position);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QToolButton* Down_;
    QToolButton* Up_;
    int Minimum_ = 0;
    int Maximum_ = 0;
    int Position_ = 0;
};

} // namespace kalmor
