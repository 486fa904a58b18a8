/*
 * Runs the program and returns its status as the exit code.
 */
#include "game/program.hpp"

int main() { return korv::RunProgram(); }
