// The Image Tool's writes of its detail controls, the loading of a picture
// file, the check of a changed image and the zoom window.
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/PictureHelpers.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/tools/image/ImageTool.h"

using namespace image;

namespace {
constexpr int MsgFieldRequired = 40417, ParamFieldName = 48;
constexpr int MsgFileTooLarge = 41298, ParamPictureKind = 207, ParamMegabytes = 223;
}  // namespace

bool TQvaFrmImage::DataChangeControl(QObject* control) {
  switch (const int tag = vcl::TagOf(control)) {
    case DescriptionFact: return SetObjectText(DescriptionFact, edtDesc->Text(), 0);
    case DisplayNameFact: return SetObjectText(DisplayNameFact, edtDisplayName->Text(), 0);
    case NameFact: {
      auto* edit = dynamic_cast<TEdit*>(control);
      if (!edit) return true;  // label edits are written when they end
      const QString oldName = TextOf(NameFact);
      const QString name = edit->Text();
      if (!SetObjectText(NameFact, name, 0)) return false;
      if (TTreeNode* node = tvCurrent->Selected()) node->SetText(name);
      // The display name follows the name while they were equal.
      if (edtDisplayName->Text() == oldName) {
        {
          const QScopedValueRollback displaying(FDisplaying, true);
          edtDisplayName->SetText(name);
        }
        return DataChangeControl(edtDisplayName);
      }
      return true;
    }
    case SecurityGroupFact: {
      const int i = cmbSecGroup->ItemIndex();
      return SetObjectText(tag, QString(), i < 0 ? 0 : static_cast<int>(cmbSecGroup->Items().Objects(i)));
    }
    default: return false;
  }
}

bool TQvaFrmImage::SetObjectText(int fact, const QString& text, int value) {
  if (NoCurrentObject()) return false;
  TRDataMan* dm = GetDataMan();
  const int key = Key();
  bool ok = false;
  switch (fact) {
    case DescriptionFact:
      ok = text.trimmed().isEmpty() ? dm->SetNull(ImageClass, key, fact, true)
                                    : dm->SetObjVal(ImageClass, key, fact, 0, text);
      break;
    case NameFact:
    case DisplayNameFact: ok = dm->SetObjVal(ImageClass, key, fact, 0, text); break;
    case SecurityGroupFact:
      ok = value > 0 ? dm->SetObjVal(ImageClass, key, fact, value, QString()) : dm->SetNull(ImageClass, key, fact, true);
      break;
    default: return false;
  }
  if (!ok) FValidationError = WriteErrorKind(OtherError);
  return ok;
}

void TQvaFrmImage::SayRequired(const QString& field) {
  qvMessageDlg(MsgFieldRequired, mtError, {mbOK},
               CreateMsgDebug(FormClassName(), QStringLiteral("ValidateChanges"), QString(), true, QString(), QString()),
               false, {ParamFieldName}, {field});
}

bool TQvaFrmImage::ValidateChanges() {
  Traced trace(this, "ValidateChanges");
  if (NoCurrentObject()) return true;
  if (!WritePendingEdit()) return false;
  TRDataMan* dm = GetDataMan();
  if (!dm->IsModified(ImageClass, Key())) return true;
  FPendingTag = 0;
  if (dm->IsNull(ImageClass, Key(), NameFact)) {
    SayRequired(QStringLiteral("Name"));
    return false;
  }
  if (dm->IsNull(ImageClass, Key(), PictureFact)) {
    SayRequired(QStringLiteral("Image"));
    return false;
  }
  return true;
}

void TQvaFrmImage::ShowToolError(int kind) {
  if (kind == OtherError) MessageDlg(QStringLiteral("Invalid data"), mtError, {mbOK}, 0);
}

void TQvaFrmImage::btnFindImageClick() {
  Traced trace(this, "btnFindImageClick");
  switch (BeginUpdates(ImageClass, Key())) {
    case 0:
      ShowDetails();
      UpdateOpButtons();
      return;
    case 2: return;
    default: break;
  }
  dlgOpenImage->FileName.clear();
  if (!dlgOpenImage->Execute(this)) return;
  const QString fileName = dlgOpenImage->FileName;
  qint64 bytes = -1;
  {
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) bytes = file.size();
  }
  if (bytes > MaxFileBytes) {
    qvMessageDlg(MsgFileTooLarge, mtError, {mbOK},
                 CreateMsgDebug(FormClassName(), QStringLiteral("btnFindImageClick"), QString(), true, QString(),
                                QString()),
                 false, {ParamPictureKind, ParamMegabytes}, {QStringLiteral("Image"), QStringLiteral("2")});
    return;
  }
  // A file that is no picture is refused here, with nothing written.
  try {
    LoadTransparentBitmap(fileName, imgImage);
  } catch (const std::exception&) {
    FValidationError = OtherError;
    ShowValidationError();
    return;
  }
  TRDataMan* dm = GetDataMan();
  const int key = Key();
  const QString format = QFileInfo(fileName).suffix().remove(QLatin1Char('.'));
  if (!SavePictureToFact(imgImage, ImageClass, key, PictureFact) ||
      !dm->SetObjVal(ImageClass, key, SizeFact, static_cast<int>(bytes), QString()) ||
      !dm->SetObjVal(ImageClass, key, FormatFact, 0, format)) {
    FValidationError = WriteErrorKind(OtherError);
    ShowValidationError();
    ShowDetails();
    return;
  }
  const QScopedValueRollback displaying(FDisplaying, true);
  edtSize->SetText(QStringLiteral("%1 bytes").arg(bytes));
  edtFormat->SetText(format);
  ShowDimensions();
  UpdateOpButtons();
}

void TQvaFrmImage::btnZoomClick() {
  Traced trace(this, "btnZoomClick");
  TQvaFrmImageZoom zoom;
  zoom.Show(edtName->Text(), imgImage->Picture().SaveToBitmap());
}

// ---- The zoom window

TQvaFrmImageZoom::TQvaFrmImageZoom(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("QvaFrmImageZoom"));
  setWindowTitle(QStringLiteral("Viewing Image: <name>"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setMinimumSize(250, 100);
  imgZoom = Named(new TImage(this), "imgZoom");
  imgZoom->Center = true;
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(imgZoom);
}

void TQvaFrmImageZoom::Show(const QString& name, const QByteArray& picture) {
  const QString caption = QStringLiteral("Viewing image: %1").arg(name);
  setWindowTitle(caption);
  imgZoom->Picture().LoadFromBitmap(picture);
  imgZoom->PictureChanged();
  const int captionWidth = QFontMetrics(font()).horizontalAdvance(caption);
  resize(std::max(imgZoom->Picture().Width(), captionWidth), imgZoom->Picture().Height());
  vcl::ShowModal(this);
}
