#pragma once

#include "Matlab.h"

#include <vector>

// The numeric vectors that the calculation library takes and returns: the
// 67-element input of both calculations and output 1, read from element 1 on.
namespace MatlabVectors {

constexpr int inputSize = 67;
// Output 1 holds at least this many elements.
constexpr int frequencyOutputSize = 31;
constexpr int compensatorOutputSize = 50;

// OPTIONS values of the requests.
constexpr int versionQueryOptions = 0x1000;

struct NamedElement {
    int element;
    const char* name;
};

// SILICON_ID of the current device model: 2 Belvanta, 4 Pimo, else 0.
int siliconId();

// Fills all 67 elements (OPTIONS and SILICON_ID included).
void fillInput(const Matlab::FreqInParams& in, double* input);
void fillInput(const Matlab::CompInParams& in, double* input);

// The named input elements in ascending order; the compensator's coefficient
// triples are named after the form the record selects.
std::vector<NamedElement> inputElements(const Matlab::FreqInParams& in);
std::vector<NamedElement> inputElements(const Matlab::CompInParams& in);

// Output elements 1 to 30 (frequency) or 1 to 49 (compensator), in order.
std::vector<NamedElement> outputElements(const Matlab::FreqInParams& in);
std::vector<NamedElement> outputElements(const Matlab::CompInParams& in);

// Fills the output record from output 1 and copies the request's label.
void readOutput(const double* output, const Matlab::FreqInParams& in, Matlab::FreqOutParams& out);
void readOutput(const double* output, const Matlab::CompInParams& in, Matlab::CompOutParams& out);

// A library value for an int field: truncated toward zero; not-a-number
// gives 0 and values beyond the int range are held at its ends.
int toInt(double value);

} // namespace MatlabVectors
