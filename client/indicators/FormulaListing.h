// The compiled form of an indicator as text, one line per variable,
// reference line set and drawing command: what the formula tests compare
// and what a recompile must give again.
#pragma once

#include <string>

#include "indicators/VxIndex.h"

class CVxIndexExpression;

// Postfix tokens separated by blanks: numbers, operators, pN parameters,
// vN variables (v-1 the statement's own), calls as NAME(arg, arg),
// 'strings' and "CODE@market$FIELD" references.
std::string ListExpression(const CVxIndex &index, const CVxIndexExpression &expression);
std::string ListCompiledFormula(const CVxIndex &index);
