/*
 * Program entry point; the result of RunApp becomes the exit status.
 */
#include "app/App.h"

int main(int argc, char** argv) { return zarvok::RunApp(argc, argv); }
