// Runs every row of the contract on the implementation this program is linked with, one line a
// row, and ends with a summary; the status is 1 when any row fails.
#include "contract.h"
#include "outside.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tessarine::contract {
namespace {

const char* exceptionFor(const Row& row) {
    for (const Exception& exception : row.exceptions) {
        if (std::strcmp(exception.implementation, implementation()) == 0) {
            return exception.reason;
        }
    }
    return nullptr;
}

// A row's own words, or those of an exception that no longer holds.
bool runRow(const Row& row) {
    const std::string wrong = row.check();
    cleanUp();
    const char* exception = exceptionFor(row);
    if (exception != nullptr) {
        std::printf(wrong.empty() ? "FAIL  %s\n      named an exception here, but holds: %s\n"
                                  : "except %s\n      %s\n",
                    row.name, exception);
        std::fflush(stdout);
        return !wrong.empty();
    }
    std::printf(wrong.empty() ? "ok    %s\n" : "FAIL  %s\n", row.name);
    if (!wrong.empty()) {
        std::printf("    %s\n", wrong.c_str());
    }
    std::fflush(stdout); // a row that never returns still shows the rows before it
    return wrong.empty();
}

} // namespace

int runContract(const char* only) {
    int failed = 0;
    int run = 0;
    for (const auto* rows : {&classRows(), &windowRows(), &queueRows(), &deviceRows()}) {
        for (const Row& row : *rows) {
            if (only != nullptr && std::strstr(row.name, only) == nullptr) {
                continue;
            }
            ++run;
            failed += runRow(row) ? 0 : 1;
        }
    }
    std::printf("contract on %s: %d rows, %d failed\n", implementation(), run, failed);
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}

} // namespace tessarine::contract

// std::exit, not a return: in the browser, a main that has waited (through Asyncify) has its
// return value lost on the way out.
int main(int argc, char** argv) {
    std::exit(tessarine::contract::runContract(argc > 1 ? argv[1] : nullptr));
}
