/* What the sketch takes from Arduino's core: delay(). */
#ifndef ARDUINO_H
#define ARDUINO_H

void delay(unsigned long ms);

#endif
