#pragma once

#include <string>
#include <vector>

// The render command: pictures of the program's surfaces for the sample scenarios,
// drawn with no screen and without sampling the machine.
namespace corvane::RenderCLI {

// `words` are the arguments after "--render". Prints the path of each written
// picture and a summary line on standard output and returns; the caller then ends
// the process with status 0. A refused word writes its message to standard error
// and ends the process with status 2 before anything is drawn; when a picture
// fails, every failure is listed on standard error after the summary and the
// process ends with status 1. Every line keeps to one line of the terminal: a
// folder or word from the command line is shown with its control characters and
// ill-formed bytes replaced by U+FFFD. Lives in the interface module
// (InterfaceModule::runRender reaches it).
void run(const std::vector<std::string>& words);

}  // namespace corvane::RenderCLI
