#pragma once
// The User Prompt Tool (class 31): the trees of current and obsolete user
// prompts and the details of one prompt (its entry text, data type, width,
// decimal places, default value, mandatory flag and when it is asked). Test
// shows the prompt in the data-entry dialog the way a user would see it.
#include <QDateTime>

#include "src/shared/appforms/QvaResolvePrompt.h"
#include "src/toolkit/FlatObjectsMaint.h"

class TGroupBox;
class TQvCheckBox;
class TQvComboBox;
class TRadioButton;

namespace prompt {
enum : int {
  NameFact = 310001, DisplayName, Description, Policy, EntryText, DefaultValue, DataType, Mandatory, Width, Decimals,
  LastUpdate, ObsoleteDate, HelpContextFact, LastModified = 310015, ModUser
};
// The window's validation errors beside the refused names (1, 2).
enum : int {
  ErrEntryText = 3, ErrWidth, ErrScale, ErrInteger, ErrFloat, ErrDecimals, ErrDate, ErrBinary, ErrWrite
};
constexpr int MaxScale = 14;
}  // namespace prompt

// The data-entry dialog as the test shows it.
class TfrmKLSResolvePrompt : public TQvafrmResolvePrompt {
 public:
  explicit TfrmKLSResolvePrompt(QObject* owner = nullptr);
};

class TfrmPrompt : public TfrmFlatObjectsMaint {
 public:
  static constexpr int PromptClass = 31, MessageClass = 50;
  explicit TfrmPrompt(QObject* owner);

  QString FormClassName() const override { return QStringLiteral("TfrmPrompt"); }

  // ---- Commands and the edit protocol
  bool ValidateChanges() override;
  void InitialiseTool() override;
  bool DataChangeControl(QObject* control) override;
  // Writes field (1, 2, 4 to 11) of the prompt; false with the validation error set.
  bool SetObjectText(int field, const QString& text, int value) override;
  void SetModalDisplay(int classKey, int& objKey) override;
  void ShowDetails() override;
  // A prompt this session holds locked may be undone.
  quint16 AddedOpButtons() override;

  // ---- The edit protocol of the detail controls
  void ControlOnChange(QObject* sender);
  void ControlOnExit(QObject* sender);

  // ---- The window's own
  void UpdateControlStates();
  void FillDataTypes();
  static int ItemIndexOfObject(TComboBox* combo, int value);
  // A stored DateTime default in the user's short date and long time (no
  // time at midnight); other types unchanged. False when a DateTime default
  // is not in the stored form.
  static bool DefaultToDisplay(const QString& stored, int dataType, QString& shown);
  // A typed DateTime that reads in the user's formats in the stored form;
  // anything else unchanged.
  static QString DefaultToStorage(const QString& typed, int dataType);
  static bool IsFloatText(const QString& text);
  static bool HasDecimalPlaces(const QString& text, int places);
  static bool IsHexText(const QString& text);
  // The error of a default value (0 when it passes): 6 to 10 by data type.
  static int DefaultValueError(const QString& stored, int dataType, int places);
  // Checks the stored default; a passing one is shown and stored in its normal form.
  bool CheckDefaultValue();
  // The prompt-definition record of the current prompt.
  QString TestRecord();
  void btnTestClick();
  void SetTestDialogTexts(TQvafrmResolvePrompt* dialog);

  TEdit *edtName, *edtDisplayName, *edtDesc, *edtPString, *edtPDefault, *edtWidth, *edtScale, *edtObjKey, *edtLastMod,
      *edtLastModUser;
  TRadioButton *rdbPolicyLogin, *rdbPolicyFirst, *rdbPolicyEach;
  TGroupBox* grpPolicy;
  TQvComboBox* cmbDataType;
  TQvCheckBox* chkMand;
  TButton* btnTest;
  TLabel *lblDefault, *lblLastMod;

 protected:
  QString NewObjectName(int key) override;
  void WriteNewObject(int key, const QString& name) override;
  QString CopyObjectName(int, int copy, const QString& sourceName) override;
  void FillLists() override { FillDataTypes(); }
  void ShowToolError(int kind) override;

 private:
  int Key() { return GetObjectKey(); }
  int IntOf(int fact);
  QString TextOf(int fact);
  bool TreeChangeAllowed();
  // The default edit masked while the data type is Password.
  void MaskDefault(bool mask);

  QString FDefaultCaption;  // "Default Value" as designed
};

// Registers the tool window of class 31 with the main window's registry.
void RegisterPromptTool();
