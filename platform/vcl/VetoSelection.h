#pragma once
// A selection model whose current item moves only when the owner allows it
// (tree and grid changes that a handler may refuse).
#include <QItemSelectionModel>
#include <functional>

namespace vcl {

class VetoSelection : public QItemSelectionModel {
 public:
  using Allow = std::function<bool(const QModelIndex& target)>;
  VetoSelection(QAbstractItemModel* model, QObject* parent, Allow allow)
      : QItemSelectionModel(model, parent), FAllow(std::move(allow)) {}

  void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override {
    if (!Bypass && index != currentIndex() && !FAllow(index)) return;
    QItemSelectionModel::setCurrentIndex(index, command);
  }

  // Set while the owner moves the current item itself.
  bool Bypass = false;

  using QItemSelectionModel::select;
  void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override {
    // A click selects after moving the current item: when the move was
    // refused, the selection would leave the current item out.
    if ((command & Select) && !selection.isEmpty() && !selection.contains(currentIndex()))
      return;
    QItemSelectionModel::select(selection, command);
  }

 private:
  Allow FAllow;
};

}  // namespace vcl
