// The straightforward version to compare with: formatted >> per number, << endl per line.
#include <fstream>
#include <iostream>
#include <string>

int main() {
  std::string nume1;
  std::string nume2;
  std::string nume3;
  std::cout << "Nume fisier 1: ";
  std::cin >> nume1;
  std::cout << "Nume fisier 2: ";
  std::cin >> nume2;
  std::cout << "Nume fisier interclasat: ";
  std::cin >> nume3;
  std::ifstream f1(nume1);
  std::ifstream f2(nume2);
  std::ofstream f3(nume3);
  int nr1 = 0;
  int nr2 = 0;
  bool more1 = static_cast<bool>(f1 >> nr1);
  bool more2 = static_cast<bool>(f2 >> nr2);
  while (more1 && more2) {
    if (nr1 <= nr2) {
      f3 << nr1 << std::endl;
      more1 = static_cast<bool>(f1 >> nr1);
    } else {
      f3 << nr2 << std::endl;
      more2 = static_cast<bool>(f2 >> nr2);
    }
  }
  for (; more1; more1 = static_cast<bool>(f1 >> nr1)) f3 << nr1 << std::endl;
  for (; more2; more2 = static_cast<bool>(f2 >> nr2)) f3 << nr2 << std::endl;
  return 0;
}
