// The K-line chart's drawn lines and reference lines in the user folder.
#include "charts/TTechForm.h"

void TTechForm::SaveRefLines() {}

void TTechForm::LoadRefLines() {}
