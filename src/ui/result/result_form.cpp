// LOCAL BUILD AID ONLY (excluded from git): the result window is built on another branch.
#include "ui/result/result_form.h"
namespace Ostwerk {
TfmResult::TfmResult(QWidget* parent) : QWidget(parent) {}
TfmResult::~TfmResult() = default;
} // namespace Ostwerk
