#pragma once
// The standard open and save dialogs: a non-native file dialog run through the dialog
// seam (vcl::ShowModal), so tests answer it like any other dialog: the
// request's Dialog is the QFileDialog, in which the answerer selects a file
// before it answers mrOk.
#include <QObject>
#include <QString>

class QWidget;

class TOpenDialog : public QObject {
 public:
  explicit TOpenDialog(QObject* owner = nullptr) : QObject(owner) {}

  // Filters as "Description|*.a;*.b", pairs joined by "|".
  QString Filter;
  // The extension added to a typed name without one ("*.csv" or "csv").
  QString DefaultExt;
  QString Title;
  // Only an existing file (in an existing folder) can be chosen.
  bool FileMustExist = false;
  // The file chosen; where the dialog starts.
  QString FileName;
  // The folder the dialog starts in when FileName names none.
  QString InitialDir;

  // True when a file was chosen (then in FileName).
  bool Execute(QWidget* parent = nullptr);

 protected:
  bool Run(QWidget* parent, bool save);
};

// The standard save dialog, shown the same way: a name typed without an
// extension gets DefaultExt; an existing file may be chosen (it is replaced).
class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(QObject* owner = nullptr) : TOpenDialog(owner) {}
  bool Execute(QWidget* parent = nullptr) { return Run(parent, true); }
};
