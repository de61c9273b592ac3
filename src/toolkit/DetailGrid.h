#pragma once
// The Detail page of a tool window built in code: a grid of four columns
// (caption, control, caption, control) filled a row at a time. The Class and
// Data Tool, the Fact Tool and the Search Tool build theirs with it.
#include <QString>

class QGridLayout;
class QWidget;
class TQvCheckBox;

class TDetailGrid {
 public:
  explicit TDetailGrid(QWidget* panel);
  QGridLayout* Layout() const { return FGrid; }
  // The row the next Put fills.
  int Row() const { return FRow; }
  // A row of captions and controls; a control without a second pair spans
  // the three columns after its caption, a second control without a caption
  // takes the caption's column too (a check box).
  void Put(QWidget* l1, QWidget* c1, QWidget* l2 = nullptr, QWidget* c2 = nullptr);
  // A row of its own across all four columns (a group box, a panel).
  void PutWide(QWidget* w);
  // A row of two widgets of two columns each.
  void PutHalves(QWidget* left, QWidget* right);
  // A box with a stretched widget and one beside it (an edit and its button).
  QWidget* Pair(QWidget* a, QWidget* b);
  // A named check box with its caption.
  TQvCheckBox* Check(QWidget* parent, const char* name, const QString& caption);
  // The rows end: the row after the last takes the spare height, the
  // control columns the spare width.
  void Finish();

 private:
  QWidget* FPanel;
  QGridLayout* FGrid;
  int FRow = 0;
};
