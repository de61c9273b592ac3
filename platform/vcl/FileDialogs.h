#pragma once
// The standard open dialog: a non-native file dialog run through the dialog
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
};
