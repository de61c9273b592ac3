#pragma once
// The Icon Tool (class 70): the trees of current and obsolete icons and the
// details of one icon, whose bitmap is loaded from a bitmap file and kept in
// a binary fact. Tool mode and modal mode (a picker that creates or edits one
// icon).
#include "src/toolkit/FlatObjectsMaint.h"

class QToolButton;
class TButton;
class TComboBox;
class TQvComboBox;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TOpenDialog;

namespace icon {
enum : int {
  NameFact = 221, DisplayNameFact = 620, DescriptionFact = 217, SourceFileFact = 218, SecurityGroupFact = 223,
  BitmapFact = 219, LastModifiedFact = 1073, ObsoleteDateFact = 222, ModUserFact = 1074
};
// Validation errors of the window's own (1 and 2 are the refused names).
enum : int { ImageNull = 3, FileNotFound = 4, LoadFailed = 5, OtherWrite = 6, FileTooLarge = 7 };
// Bitmap files larger than this are refused.
constexpr qint64 MaxFileBytes = 2097152;
// What an icon is expected to be at most.
constexpr int ExpectedSide = 20;
constexpr qint64 ExpectedBytes = 1024;
}  // namespace icon

class TFrmIcon : public TfrmFlatObjectsMaint {
 public:
  static constexpr int IconClass = 70, SecurityGroupClass = 54;
  explicit TFrmIcon(QObject* owner);

  QString FormClassName() const override { return QStringLiteral("TFrmIcon"); }

  // ---- Commands and the edit protocol
  bool ValidateChanges() override;
  // The window's own masks: no reduction for system objects, none for modal mode.
  void UpdateOpButtons() override;
  void InitialiseTool() override;
  bool DataChangeControl(QObject* control) override;
  // Writes field (1 to 5) of the icon; false with the validation error set.
  bool SetObjectText(int field, const QString& text, int value) override;
  void SetModalDisplay(int classKey, int& objKey) override;
  void ShowDetails() override;

  // ---- The window's own
  void UpdateControlStates();
  // Loads the bitmap file into the preview and the icon's fact; false when it
  // is no picture (nothing stored). The size warnings do not stop it.
  bool LoadIconFile(const QString& fileName);
  // Asks for a bitmap file and loads it through the source-file edit.
  void btnBrowseClick();
  // Whether the fact may be changed on the current icon.
  bool IsFactReadOnly(int fact);

  TEdit *edtName, *edtDisplayName, *edtDesc, *edtSourceFilename, *edtSize, *edtObjKey, *edtLastMod, *edtLastModUser;
  TQvComboBox* cmbSecGroup;
  TGroupBox* grpPreview;
  TImage* imgIcon;
  QWidget* tbIcon;          // the one-button bar showing the icon as drawn
  QToolButton* tbtnIcon;
  TButton* btnBrowse;
  TOpenDialog* dlgOpenPicture;
  TLabel* lblLastMod;

 protected:
  QString NewObjectName(int key) override;
  void WriteNewObject(int key, const QString& name) override;
  QString CopyObjectName(int source, int copy, const QString&) override;
  // A system icon keeps its name unless its fact may change.
  bool NameFixed() override { return IsFactReadOnlyOnSystem(icon::NameFact); }
  void ShowToolError(int kind) override;

 private:
  int Key() { return GetObjectKey(); }
  QString TextOf(int fact);
  // A system icon whose fact may not change there.
  bool IsFactReadOnlyOnSystem(int fact);
  // The stored bitmap in the preview, its size as width x height.
  void ShowStoredBitmap();
  void ClearPreview();
  // The preview's bitmap on the tool-bar button, olive drawn transparent.
  void ShowOnButton();
  // The new object's first values: names, description, no bitmap nor file.
  void WriteNewIcon(int key);
  // True when the file is within the limit; else the refusal is left to show.
  bool FileWithinLimit(const QString& fileName);
  bool HasButtonImage() const { return FButtonImage; }

  bool FButtonImage = false;  // the tool-bar button holds an icon
};

// Registers the tool window of class 70 with the main window's registry.
void RegisterIconTool();
