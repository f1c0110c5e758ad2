// The variable-values dialog: a grid of names and values, applied to the main function on "OK",
// and the own functions, applied to their store.
#pragma once

#include <QDialog>

#include <memory>
#include <vector>

#include "ui/core/input/function_grid.h"
#include "ui/core/input/variable_grid.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace kalmor {

class TKaMathTreeFunction;
class TKaDefinitionStore;

class TVarValuesDlg : public QDialog {
    Q_OBJECT
  public:
    // func must have no tree when the dialog is accepted. With definitions the dialog has a
    // part "Funktionen" whose rows are edited and deleted there and applied on "OK". Values
    // and rows are read and written in format.
    TVarValuesDlg(TKaMathTreeFunction& func, NumberFormat format, QWidget* parent = nullptr,
                  TKaDefinitionStore* definitions = nullptr);

    // The data rows as they stand in the grid.
    std::vector<VariableRow> Rows() const;
    QTableWidget* Grid() const { return VarGrid_; }
    QListWidget* FunctionList() const { return FunctionList_; }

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
    void AddFunctionPart();
    void FillFunctionList();
    void FunctionListAfterEdit(QListWidgetItem* item);
    void DeleteFunctionBtnClick();

    TKaMathTreeFunction& Func_;
    NumberFormat Format_;
    QTableWidget* VarGrid_;
    bool Filling_ = false;
    // The last accepted text of the cell under repair, restored by Esc.
    QTableWidgetItem* BadItem_ = nullptr;
    QString BadItemGoodText_;
    TKaDefinitionStore* Definitions_;
    std::unique_ptr<FunctionGrid> Functions_;
    QListWidget* FunctionList_ = nullptr;
};

} // namespace kalmor
