// The variable-values dialog: a grid of names and values, applied to the main function on "OK".
#pragma once

#include <QDialog>

#include <vector>

#include "ui/core/variable_grid.h"

class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace kalmor {

class TKaMathTreeFunction;

class TVarValuesDlg : public QDialog {
    Q_OBJECT
  public:
    // func must have no tree when the dialog is accepted.
    TVarValuesDlg(TKaMathTreeFunction& func, QWidget* parent = nullptr);

    // The data rows as they stand in the grid.
    std::vector<VariableRow> Rows() const;
    QTableWidget* Grid() const { return VarGrid_; }

    void done(int result) override;

  signals:
    void HelpRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SetRows(const std::vector<VariableRow>& rows);
    void VarGridAfterEdit(QTableWidgetItem* item);
    // The name column as wide as its longest name; the grid and the dialog grow with it.
    void FitNameColumn();
    void StandardBtnClick();

    TKaMathTreeFunction& Func_;
    QTableWidget* VarGrid_;
    bool Filling_ = false;
    // The last accepted text of the cell under repair, restored by Esc.
    QTableWidgetItem* BadItem_ = nullptr;
    QString BadItemGoodText_;
};

} // namespace kalmor
