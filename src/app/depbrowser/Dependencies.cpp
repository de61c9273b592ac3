#include "src/app/depbrowser/Dependencies.h"

#include <QVBoxLayout>

#include "src/app/IconsModule.h"
#include "src/app/depbrowser/DiagramScrollBox.h"
#include "src/toolkit/ToolHost.h"

TfrmDependencies::TfrmDependencies(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("frmDependencies"));
  setWindowFlag(Qt::Window);
  SetCaption(QStringLiteral("Dependency Browser"));
  resize(696, 480);
  FormCreate();
}

TfrmDependencies::~TfrmDependencies() = default;  // the diagram goes with its parent

void TfrmDependencies::FormCreate() {
  FDiagram = new TCfgDiagramScrollBox(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FDiagram);
  QPalette white = FDiagram->widget()->palette();
  white.setColor(QPalette::Window, Qt::white);
  FDiagram->widget()->setPalette(white);
  FDiagram->viewport()->setPalette(white);
  FDiagram->SetIcons(&dtmIcons()->imgSmallClassIcons, &dtmIcons()->imgLargeClassIcons);
}

void TfrmDependencies::FocusObj(int classKey, int objKey) {
  if (!FPlaced) {
    FPlaced = true;
    if (auto* main = ToolHost()) main->PlaceToolWindow(this);
  }
  show();
  raise();
  if (FDiagram->Source()->Exists(classKey, objKey))
    FDiagram->ShowObject(classKey, objKey);
  else
    FDiagram->ClearDiagram();
}
