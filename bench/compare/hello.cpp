// The smallest C++ program that says something: what start-up of the interpreter is measured
// against.
#include <iostream>

int main() {
    std::cout << "hello\n";
}
