#pragma once
// The trace control panel ("Trace Control Panel"), the controller that copies
// the trace's settings into it and back, and the assertion switch that
// decides whether a failed client assertion raises.
#include <QDialog>
#include <QString>
#include <vector>

#include "platform/rtl/RtlClass.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Display Asserts", stored as "Assert Active" under "Trace Configuration".
class TQvgAssertInfo : public TObject {
  RTL_CLASS(TQvgAssertInfo)
 public:
  bool GetActive();  // reads the setting once
  void SetActive(bool value);
  bool Active = false;
  bool Loaded = false;
};
TQvgAssertInfo* QvgAssertInfo();

// Raises EQvgAssert "ASSERTION FAILURE: <text>" when assertions are shown and
// the condition is false; with the switch off nothing is tested.
void ClientAssert(bool condition, const QString& text);

class TQvgfrmTraceOptions : public QDialog {
  Q_OBJECT
 public:
  explicit TQvgfrmTraceOptions(QWidget* parent = nullptr);

  struct CategoryBox {
    QCheckBox* Box;
    int Bit;
  };
  // Every category check box with its bit of the trace's flags.
  const std::vector<CategoryBox>& CategoryBoxes() const { return FCategories; }

  void UpdateEnabling();
  void cbAllClick();
  void cbLocalFileClick();
  void btnAddClassClick();
  void btnAncestorAddClick();
  void btnDeleteClassClick();
  void btnAncestorDeleteClick();

  QGroupBox *grpTraceOutput, *grpTraceOptions, *grpTraceLayers, *grpTraceClasses, *grpTraceLevel, *grpTrace,
      *grpSpecific, *grpAncestors;
  QLabel* lblOutputTo;
  QCheckBox *cbPrintTime, *cbLocalFile, *cbMemo, *cbAppendTrace, *cbxTroubleshootingWindow;
  QLineEdit* edtLocalFileName;
  QCheckBox *cbVisualComponents, *cbVisualControllers, *cbDataSets, *cbCache, *cbConnectivity, *cbRPCs, *cbGlobal,
      *cbClasses, *cbObjects, *cbMessages, *cbSentRPCs, *cbCacheLoading, *cbKPIMonitoring, *cbPerfTest;
  QCheckBox *cbClass, *cbFact, *cbSearch, *cbOperation, *cbTriggers, *cbCSRPrompts, *cbError, *cbSecurity,
      *cbFactBased, *cbConfig, *cbBusinessRules, *cbImportExport, *cbHierarchy, *cbAll;
  QCheckBox *cbPerformance, *cbAssertions, *cbExceptions;
  QCheckBox *cbEnableTrace, *cbDisplayAsserts;
  QLabel *lblClasses, *lblAncestors;
  QLineEdit *edtClass, *edtAncestor;
  QListWidget *lstClasses, *lstAncestors;
  QPushButton *btnAddClass, *btnDeleteClass, *btnAncestorAdd, *btnAncestorDelete, *btnOK, *btnCancel;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QCheckBox* Category(QWidget* parent, const char* name, const char* caption, int bit);
  void MakeDefault(QPushButton* button);
  std::vector<QCheckBox*> ClassBoxes() const;
  static void AddTo(QLineEdit* edit, QListWidget* list);
  static void DeleteFrom(QListWidget* list);
  std::vector<CategoryBox> FCategories;
};

class TQvgTraceControl : public TObject {
  RTL_CLASS(TQvgTraceControl)
 public:
  // Shows the panel modally; OK saves and applies the settings.
  void ShowOptions();
  void LoadOptions();
  void SaveOptions();
  // The panel while it is open (else null).
  TQvgfrmTraceOptions* Form() const { return FForm; }

 private:
  TQvgfrmTraceOptions* FForm = nullptr;
};
TQvgTraceControl* QvgTraceControl();
