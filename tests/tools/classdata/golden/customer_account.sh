#!/bin/sh
# Move Facts File for  <Customer Account>
# This lists all the fact move statements for a single Vantor class.
# Each statement is in the form:
#       Comment Line
#       Echo "move to be performed"
#       cx_movefact command
#       Echo ""

# FACT   Notes (1, s2)
echo "*** Moving Fact 'Notes' from 1,s2 to 1,s4"
cx_movefact -fk 15403 -dr 1 -dc s4
echo ""
# FACT   Opened (1, d2)
echo "*** Moving Fact 'Opened' from 1,d2 to 100,t1"
cx_movefact -fk 15402 -dr 100 -dc t1
echo ""
