// What a compile error says is wrong with its line, for the user who has to mend it.
#pragma once

#include <string>

#include "scriptc/source_compiler.h"

namespace dorv::scriptc {

// One line of text naming the fault of the failed line (as the failure holds it).
std::string compileErrorReason(const CompileFailure& failure);

}  // namespace dorv::scriptc
