// zolphost run as a separate program by the tests.
#pragma once
#include <string>
#include <vector>

// Runs zolphost with the arguments (each quoted for the shell); its exit
// code, with what it wrote to stdout and stderr in output.
int RunHost(const std::vector<std::string>& args, std::string& output);
