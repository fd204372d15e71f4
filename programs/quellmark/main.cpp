/*
 * Runs the game frame by frame to its exit status; bad options give 2.
 */
#include <string>
#include <vector>

#include "quellmark/quellmark_program.h"

int main(int argc, char** argv) {
    return Quellmark::Program(std::vector<std::string>(argv, argv + argc)).Run();
}
