set(fuzz_formula_SOURCES
  ${PROJECT_SOURCE_DIR}/client/indicators/FormulaAttributes.cpp
  ${PROJECT_SOURCE_DIR}/client/indicators/FormulaCompiler.cpp
  ${PROJECT_SOURCE_DIR}/client/indicators/FormulaListing.cpp
  ${PROJECT_SOURCE_DIR}/client/indicators/IndexFunctions.cpp
  ${PROJECT_SOURCE_DIR}/client/indicators/VxIndex.cpp
)
