set(fuzz_formula_SOURCES
  ${PROJECT_SOURCE_DIR}/client/formula/FormulaAttributes.cpp
  ${PROJECT_SOURCE_DIR}/client/formula/FormulaCompiler.cpp
  ${PROJECT_SOURCE_DIR}/client/formula/FormulaListing.cpp
  ${PROJECT_SOURCE_DIR}/client/formula/IndexFunctions.cpp
  ${PROJECT_SOURCE_DIR}/client/formula/VxIndex.cpp
)
