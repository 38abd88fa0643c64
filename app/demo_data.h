// Demonstration archives: plausible clients (with valid VAT numbers), machines, articles and
// interventions with up to 13 article lines and memo texts, the same for the same seed. Records
// are added the way the forms add them: DBAPP, NEXTCODE, fields, commit, unlock.
#pragma once

#include <cstdint>
#include <string>

namespace app {

struct DemoSize {
    long interventions = 1000;
    long clients = 0;   // 0: one per 20 interventions, at least 10
    long machines = 0;  // 0: one per 50 interventions, at least 5
    long articles = 0;  // 0: one per 25 interventions, at least 20
};

// Fills the archives of the working folder, which must exist with the current structure.
void fillDemo(const DemoSize& size, std::uint64_t seed);

// An 11-digit VAT number whose check digit is right, from 10 digits of base.
std::string vatNumber(std::uint64_t base);

}  // namespace app
