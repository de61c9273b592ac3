#include "src/toolkit/QvaExpressionEditor.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/vcl/Dialogs.h"

TQvafrmExpressionEditor::TQvafrmExpressionEditor(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("QvafrmExpressionEditor"));
  auto* box = new QVBoxLayout(this);
  memExpression = new TMemo(this);
  memExpression->setObjectName(QStringLiteral("memExpression"));
  box->addWidget(memExpression);
  auto* strip = new QHBoxLayout;
  btnOK = new TButton(this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->SetCaption(QStringLiteral("OK"));
  btnOK->SetModalResult(mrOk);
  btnCancel = new TButton(this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->SetCaption(QStringLiteral("Cancel"));
  btnCancel->SetModalResult(mrCancel);
  btnCancel->SetCancel(true);
  strip->addStretch();
  strip->addWidget(btnOK);
  strip->addWidget(btnCancel);
  box->addLayout(strip);
  resize(480, 320);
}

int TQvafrmExpressionEditor::EditExpression(const QString& caption, const QString& expression, QString& result,
                                            bool readOnly) {
  TQvafrmExpressionEditor editor;
  editor.SetCaption(caption);
  editor.memExpression->setPlainText(expression);
  editor.memExpression->setReadOnly(readOnly);
  const int answer = vcl::ShowModal(&editor);
  if (answer == mrOk) result = editor.memExpression->toPlainText();
  return answer;
}
