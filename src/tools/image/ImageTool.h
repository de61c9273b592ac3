#pragma once
// The Image Tool (class 69): the trees of current and obsolete images and the
// details of one image, a picture loaded from a bitmap file with its format,
// size and dimensions; and the zoom window that shows the picture at its
// natural size. Tool mode only. The detail controls are tagged with the
// fact keys they write.
#include <QDialog>

#include "src/toolkit/FlatObjectsMaint.h"

class TButton;
class TComboBox;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TOpenDialog;
class TQvComboBox;

namespace image {
enum : int {
  NameFact = 228, DisplayNameFact = 621, DescriptionFact = 224, SecurityGroupFact = 230, PictureFact = 226,
  FormatFact = 225, SizeFact = 231, LastModifiedFact = 1069, ObsoleteDateFact = 229, ModUserFact = 1070
};
// Validation errors: 1 and 2 the refused names, 3 any other refusal.
enum : int { OtherError = 3 };
// Picture files larger than this are refused.
constexpr qint64 MaxFileBytes = 2097152;
}  // namespace image

class TQvaFrmImage : public TfrmFlatObjectsMaint {
 public:
  static constexpr int ImageClass = 69, SecurityGroupClass = 54;
  explicit TQvaFrmImage(QObject* owner);

  QString FormClassName() const override { return QStringLiteral("TQvaFrmImage"); }

  // ---- Commands and the edit protocol
  // Make Obsolete and Restore in one: no validation first.
  void ControlRecycling() override;
  void MakeObsolete() override {}
  bool Restore() override { return false; }
  // Answers false without an image.
  bool Undo() override;
  void Rename() override;
  bool ValidateChanges() override;
  // An image that no longer exists only brings the window forward.
  void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) override;
  void InitialiseTool() override;
  bool DataChangeControl(QObject* control) override;
  // Writes the fact (the tag) of the image; false with the validation error set.
  bool SetObjectText(int fact, const QString& text, int value) override;
  void FillListView() override;
  void ShowDetails() override;
  // No check of pending changes first.
  void ToggleObsolete() override;

  // ---- The window's own
  void UpdateControlStates();
  // Asks for a picture file and stores it with its format and size.
  void btnFindImageClick();
  // Shows the picture at its natural size in a modal window.
  void btnZoomClick();

  TEdit *edtName, *edtDisplayName, *edtDesc, *edtFormat, *edtSize, *edtDimensions, *edtObjKey, *edtLastMod,
      *edtLastModUser;
  TQvComboBox* cmbSecGroup;
  TGroupBox* grpPreview;
  TImage* imgImage;
  TButton *btnFindImage, *btnZoom;
  TOpenDialog* dlgOpenImage;
  TLabel *lblLastMod, *lblFormat;

 protected:
  QString NewObjectName(int key) override;
  void WriteNewObject(int key, const QString& name) override;
  QString CopyObjectName(int source, int copy, const QString&) override;
  // Named by the name the data manager gives; an image without one is left out.
  bool TreeName(int key, QString& name) override;
  void ReloadNames() override;
  // A rename in the tree renames the display name too.
  void NameWritten(const QString& name) override;
  void ShowToolError(int kind) override;

 private:
  int Key() { return GetObjectKey(); }
  QString TextOf(int fact);
  bool IsImageReadOnly();
  void ShowDimensions();
  // Message 40417 naming the missing field.
  void SayRequired(const QString& field);
};

// The picture of the Image Tool at its natural size, at least as wide as its caption.
class TQvaFrmImageZoom : public QDialog {
 public:
  explicit TQvaFrmImageZoom(QWidget* parent = nullptr);
  // Shows picture (bitmap bytes) under the caption "Viewing image: <name>".
  void Show(const QString& name, const QByteArray& picture);
  TImage* imgZoom;
};

// Registers the tool window of class 69 with the main window's registry.
void RegisterImageTool();
