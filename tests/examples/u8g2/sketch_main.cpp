// Runs an Arduino sketch once on a computer: setup(), then one loop().
#include <Arduino.h>

void setup(void);
void loop(void);

void delay(unsigned long ms) { (void)ms; }

int main() {
    setup();
    loop();
    return 0;
}
