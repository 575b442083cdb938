<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AboutWindow_vmx</name>
    <message>
        <source>Velmora Viewer</source>
        <translation>Velmora Viewer</translation>
    </message>
</context>
<context>
    <name>CmdNavigationAction</name>
    <message>
        <source>ahead</source>
        <translation>vor</translation>
    </message>
    <message>
        <source>back</source>
        <translation>zurück</translation>
    </message>
    <message>
        <source>left</source>
        <translation>links</translation>
    </message>
    <message>
        <source>right</source>
        <translation>rechts</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Bewegen</translation>
    </message>
    <message>
        <source>Yaw clockwise</source>
        <translation>Gieren im Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Yaw counter-clockwise</source>
        <translation>Gieren gegen den Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Pitch counter-clockwise</source>
        <translation>Nicken gegen den Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Pitch clockwise</source>
        <translation>Nicken im Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Roll counter-clockwise</source>
        <translation>Rollen gegen den Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Roll clockwise</source>
        <translation>Rollen im Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Movement speed %1</source>
        <translation>Bewegungsgeschwindigkeit %1</translation>
    </message>
    <message>
        <source>Thrust %1</source>
        <translation>Schub %1</translation>
    </message>
</context>
<context>
    <name>CmdShapeProperties</name>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Color (surface)</source>
        <translation>Farbe (Fläche)</translation>
    </message>
    <message>
        <source>Color (curve)</source>
        <translation>Farbe (Kurve)</translation>
    </message>
    <message>
        <source>Centroid</source>
        <translation>Schwerpunkt</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Inertia</source>
        <translation>Trägheit</translation>
    </message>
    <message>
        <source>Vertex</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Edge</source>
        <translation>Kante</translation>
    </message>
    <message>
        <source>Wire</source>
        <translation>Kantenzug</translation>
    </message>
    <message>
        <source>Face</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Shell</source>
        <translation>Hülle</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Volumenkörper</translation>
    </message>
    <message>
        <source>Compsolid</source>
        <translation>Verbundkörper</translation>
    </message>
    <message>
        <source>Compound</source>
        <translation>Verbund</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Max. tolerance</source>
        <translation>Max. Toleranz</translation>
    </message>
    <message>
        <source>Min. tolerance</source>
        <translation>Min. Toleranz</translation>
    </message>
    <message>
        <source>Nodes</source>
        <translation>Knoten</translation>
    </message>
    <message>
        <source>Triangles</source>
        <translation>Dreiecke</translation>
    </message>
    <message>
        <source>Quads</source>
        <translation>Vierecke</translation>
    </message>
    <message>
        <source>Tetrahedrons</source>
        <translation>Tetraeder</translation>
    </message>
    <message>
        <source>Prisms</source>
        <translation>Prismen</translation>
    </message>
    <message>
        <source>Pyramids</source>
        <translation>Pyramiden</translation>
    </message>
    <message>
        <source>Hexahedrons</source>
        <translation>Hexaeder</translation>
    </message>
    <message>
        <source>Max. deflection</source>
        <translation>Max. Abweichung</translation>
    </message>
    <message>
        <source>BndBox Min</source>
        <translation>Hüllquader Min.</translation>
    </message>
    <message>
        <source>BndBox Max</source>
        <translation>Hüllquader Max.</translation>
    </message>
    <message>
        <source>BndBox Delta</source>
        <translation>Hüllquader Delta</translation>
    </message>
    <message>
        <source>Subcolor</source>
        <translation>Teilfarbe</translation>
    </message>
    <message>
        <source>Ref.</source>
        <translation>Ref.</translation>
    </message>
    <message>
        <source>Ins. </source>
        <translation>Inst. </translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Textur</translation>
    </message>
</context>
<context>
    <name>ColorName</name>
    <message>
        <source>BLACK</source>
        <translation>SCHWARZ</translation>
    </message>
    <message>
        <source>MATRABLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MATRAGRAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ALICEBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANTIQUEWHITE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANTIQUEWHITE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANTIQUEWHITE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANTIQUEWHITE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANTIQUEWHITE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AQUAMARINE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AQUAMARINE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AQUAMARINE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AZURE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AZURE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AZURE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AZURE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BEIGE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BISQUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BISQUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BISQUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BISQUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BLANCHEDALMOND</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BLUE1</source>
        <translation>BLAU1</translation>
    </message>
    <message>
        <source>BLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BLUEVIOLET</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BROWN</source>
        <translation>BRAUN</translation>
    </message>
    <message>
        <source>BROWN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BROWN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BROWN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BROWN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BURLYWOOD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BURLYWOOD1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BURLYWOOD2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BURLYWOOD3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BURLYWOOD4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CADETBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CADETBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CADETBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CADETBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CADETBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHARTREUSE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHARTREUSE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHARTREUSE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHARTREUSE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHOCOLATE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHOCOLATE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHOCOLATE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHOCOLATE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHOCOLATE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORAL1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORAL2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORAL3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORAL4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORNFLOWERBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORNSILK1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORNSILK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORNSILK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORNSILK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CYAN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CYAN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CYAN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CYAN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGOLDENROD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGOLDENROD1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGOLDENROD2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGOLDENROD3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGOLDENROD4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKKHAKI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKOLIVEGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKOLIVEGREEN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKOLIVEGREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKOLIVEGREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKOLIVEGREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORANGE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORANGE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORANGE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORANGE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORANGE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORCHID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORCHID1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORCHID2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORCHID3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORCHID4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSALMON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSEAGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSEAGREEN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSEAGREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSEAGREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSEAGREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEGRAY1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEGRAY2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEGRAY3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEGRAY4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEGRAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKTURQUOISE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKVIOLET</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPPINK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPPINK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPPINK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPPINK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPSKYBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPSKYBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPSKYBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPSKYBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DODGERBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DODGERBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DODGERBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DODGERBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIREBRICK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIREBRICK1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIREBRICK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIREBRICK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIREBRICK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FLORALWHITE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FORESTGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GAINSBORO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GHOSTWHITE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLD</source>
        <translation>GOLD</translation>
    </message>
    <message>
        <source>GOLD2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLD3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLD4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLDENROD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLDENROD1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLDENROD2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLDENROD3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLDENROD4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY</source>
        <translation>GRAU</translation>
    </message>
    <message>
        <source>GRAY0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY11</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY13</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY14</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY15</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY16</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY17</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY18</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY19</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY20</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY21</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY22</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY23</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY24</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY25</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY26</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY27</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY28</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY29</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY30</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY31</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY32</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY33</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY34</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY35</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY36</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY37</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY38</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY39</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY40</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY41</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY42</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY43</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY44</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY45</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY46</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY47</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY48</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY49</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY50</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY51</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY52</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY53</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY54</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY55</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY56</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY57</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY58</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY59</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY60</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY61</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY62</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY63</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY64</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY65</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY66</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY67</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY68</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY69</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY70</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY71</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY72</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY73</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY74</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY75</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY76</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY77</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY78</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY79</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY80</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY81</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY82</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY83</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY85</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY86</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY87</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY88</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY89</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY90</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY91</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY92</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY93</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY94</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY95</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY97</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY98</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY99</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GREEN</source>
        <translation>GRÜN</translation>
    </message>
    <message>
        <source>GREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GREENYELLOW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HONEYDEW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HONEYDEW2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HONEYDEW3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HONEYDEW4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOTPINK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOTPINK1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOTPINK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOTPINK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOTPINK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDIANRED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDIANRED1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDIANRED2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDIANRED3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDIANRED4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IVORY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IVORY2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IVORY3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IVORY4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KHAKI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KHAKI1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KHAKI2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KHAKI3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KHAKI4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAVENDER</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAVENDERBLUSH1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAVENDERBLUSH2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAVENDERBLUSH3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAVENDERBLUSH4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAWNGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LEMONCHIFFON1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LEMONCHIFFON2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LEMONCHIFFON3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LEMONCHIFFON4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTCORAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTCYAN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTCYAN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTCYAN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTCYAN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENROD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENROD1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENROD2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENROD3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENROD4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENRODYELLOW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGRAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTPINK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTPINK1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTPINK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTPINK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTPINK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSALMON1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSALMON2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSALMON3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSALMON4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSEAGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSKYBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSKYBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSKYBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSKYBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSKYBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSLATEBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSLATEGRAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSTEELBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSTEELBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSTEELBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSTEELBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSTEELBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTYELLOW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTYELLOW2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTYELLOW3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTYELLOW4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIMEGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LINEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAGENTA1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAGENTA2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAGENTA3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAGENTA4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAROON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAROON1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAROON2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAROON3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAROON4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMAQUAMARINE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMORCHID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMORCHID1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMORCHID2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMORCHID3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMORCHID4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMPURPLE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMPURPLE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMPURPLE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMPURPLE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMPURPLE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMSEAGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMSLATEBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMSPRINGGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMTURQUOISE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMVIOLETRED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MIDNIGHTBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MINTCREAM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MISTYROSE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MISTYROSE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MISTYROSE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MISTYROSE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MOCCASIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVAJOWHITE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVAJOWHITE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVAJOWHITE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVAJOWHITE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVYBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLDLACE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLIVEDRAB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLIVEDRAB1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLIVEDRAB2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLIVEDRAB3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLIVEDRAB4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGE</source>
        <translation>ORANGE</translation>
    </message>
    <message>
        <source>ORANGE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGERED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGERED2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGERED3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGERED4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORCHID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORCHID1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORCHID2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORCHID3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORCHID4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGOLDENROD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGREEN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALETURQUOISE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALETURQUOISE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALETURQUOISE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALETURQUOISE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALETURQUOISE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEVIOLETRED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEVIOLETRED1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEVIOLETRED2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEVIOLETRED3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEVIOLETRED4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PAPAYAWHIP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PEACHPUFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PEACHPUFF2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PEACHPUFF3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PEACHPUFF4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PERU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PINK</source>
        <translation>ROSA</translation>
    </message>
    <message>
        <source>PINK1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PINK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PINK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PINK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLUM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLUM1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLUM2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLUM3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLUM4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>POWDERBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PURPLE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PURPLE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PURPLE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PURPLE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PURPLE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RED</source>
        <translation>ROT</translation>
    </message>
    <message>
        <source>RED2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RED3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RED4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROSYBROWN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROSYBROWN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROSYBROWN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROSYBROWN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROSYBROWN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROYALBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROYALBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROYALBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROYALBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROYALBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SADDLEBROWN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SALMON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SALMON1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SALMON2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SALMON3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SALMON4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SANDYBROWN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEAGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEAGREEN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEAGREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEAGREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEAGREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEASHELL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEASHELL2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEASHELL3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEASHELL4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BEET</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TEAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIENNA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIENNA1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIENNA2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIENNA3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIENNA4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SKYBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SKYBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SKYBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SKYBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SKYBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEGRAY1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEGRAY2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEGRAY3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEGRAY4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEGRAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNOW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNOW2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNOW3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNOW4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SPRINGGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SPRINGGREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SPRINGGREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SPRINGGREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STEELBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STEELBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STEELBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STEELBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STEELBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THISTLE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THISTLE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THISTLE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THISTLE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THISTLE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOMATO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOMATO2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOMATO3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOMATO4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TURQUOISE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TURQUOISE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TURQUOISE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TURQUOISE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TURQUOISE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIOLET</source>
        <translation>VIOLETT</translation>
    </message>
    <message>
        <source>VIOLETRED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIOLETRED1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIOLETRED2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIOLETRED3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIOLETRED4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHEAT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHEAT1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHEAT2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHEAT3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHEAT4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHITESMOKE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YELLOW</source>
        <translation>GELB</translation>
    </message>
    <message>
        <source>YELLOW2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YELLOW3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YELLOW4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YELLOWGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHITE</source>
        <translation>WEISS</translation>
    </message>
</context>
<context>
    <name>Corvisto</name>
    <message>
        <source>This file has been already opened!</source>
        <translation>Diese Datei ist bereits geöffnet!</translation>
    </message>
</context>
<context>
    <name>CustomToolBar_vmx</name>
    <message>
        <source>Velmora Viewer</source>
        <translation>Velmora Viewer</translation>
    </message>
</context>
<context>
    <name>FilePropertiesModel</name>
    <message>
        <source>File path</source>
        <translation>Dateipfad</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Originating system</source>
        <translation>Ursprungssystem</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Organisation</translation>
    </message>
    <message>
        <source>Pre-processor</source>
        <translation>Präprozessor</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Kommentare</translation>
    </message>
    <message>
        <source>Overall nodes number</source>
        <translation>Gesamtzahl der Knoten</translation>
    </message>
    <message>
        <source>Overall elements number</source>
        <translation>Gesamtzahl der Elemente</translation>
    </message>
    <message>
        <source>Nb. LODs</source>
        <translation>Anz. Detailstufen</translation>
    </message>
</context>
<context>
    <name>LangController</name>
    <message>
        <source>Translation error</source>
        <translation>Übersetzungsfehler</translation>
    </message>
    <message>
        <source>Can&apos;t load translation file %1</source>
        <translation>Übersetzungsdatei %1 kann nicht geladen werden</translation>
    </message>
</context>
<context>
    <name>ProgressDialog_vmx</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>SettingsWindow_vmx</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>StorageData</name>
    <message>
        <source>b</source>
        <translation>B</translation>
    </message>
    <message>
        <source>KiB</source>
        <translation>KiB</translation>
    </message>
    <message>
        <source>MiB</source>
        <translation>MiB</translation>
    </message>
    <message>
        <source>GiB</source>
        <translation>GiB</translation>
    </message>
</context>
<context>
    <name>UserDialog</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>Velmora Viewer</name>
    <message>
        <source>Velmora Viewer detected an unrecoverable error and now will exit</source>
        <translation>Velmora Viewer hat einen nicht behebbaren Fehler festgestellt und wird jetzt beendet</translation>
    </message>
    <message>
        <source>Try to start the application again</source>
        <translation>Versuchen Sie, die Anwendung erneut zu starten</translation>
    </message>
    <message>
        <source>See log file %1 for details</source>
        <translation>Einzelheiten stehen in der Protokolldatei %1</translation>
    </message>
</context>
<context>
    <name>main_vmx</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Hinweis</translation>
    </message>
</context>
</TS>
