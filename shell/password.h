// Password protection: the shared encoding of CONTROL.INI passwords.
#pragma once

#include <cstdint>

// The start value of both encoding passes, shared with every program that stores
// its password in CONTROL.INI the same way.
#define ENCRYPT_START 0x2A

void XORPROC(uint8_t value, uint8_t *character);
void ENCRYPT(char *text);
