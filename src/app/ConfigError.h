#pragma once
// The "Commit Process Messages" window: the status of a commit, or the
// messages the server kept for a failed administrative transaction.
#include <QString>
#include <memory>
#include <vector>

#include "platform/vcl/Forms.h"

class QTreeWidget;
class QTreeWidgetItem;
class TQvaMsgDlgHelp;

// One server message.
struct TRConfigError {
  int Severity = 0;  // the low 7 bits of the returned value
  int ClassKey = 0;
  int ObjectKey = 0;
  QString Text;
};

// "Blank", "Information", "Warning", "Error", "fasp"; the number itself outside 0 to 4.
QString SeverityCaption(int severity);

class TfrmConfigError : public TForm {
 public:
  TfrmConfigError(QObject* owner, bool errorMode, const QString& msg, double transId);
  ~TfrmConfigError() override;

  void Refresh(const QString& msg, bool errorMode, double transId);
  void LoadServerMessages(bool errorMode, double transId);
  void SetColumns(bool errorMode);
  void AddStatusRow(const QString& msg);
  void FitHeight();
  void KeepOnScreen();
  void PlaceAtBottom();
  void GetSelectedText(QString& text) const;
  void lvErrorsDblClick();
  void lvErrorsKeyDown(int key);

  // The record of a row, or null for a status row.
  const TRConfigError* RowError(int row) const;
  int RowCount() const;
  QString RowText(int row, int column) const;

  QTreeWidget* lvErrors;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Esc closes it, as its close box does.
  void reject() override { Close(); }

 private:
  QTreeWidgetItem* AddRow(const QString& caption, const TRConfigError* data, const QString& classText,
                          const QString& objectText, const QString& text);
  void ClearRows();
  void FormClose();

  std::vector<std::unique_ptr<TRConfigError>> FErrors;
  TQvaMsgDlgHelp* FHelpDialog = nullptr;
};
